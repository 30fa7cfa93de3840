/*
 * Turns swath counts into plot-unit progress and a share of the job's width, and builds the status
 * bar texts.
 */
#include "jobs/job_progress.h"

#include <algorithm>
#include <cmath>

#include "output/raster_job.h"
#include "util/string_table.h"

namespace vantorel {

namespace {

constexpr int kTextPrintProgress = 4150;
constexpr int kTextCompleted = 4155;

// NaN and non-positive values give 0; values from INT_MAX up give INT_MAX.
int truncToInt(double value) {
    if (!(value > 0.0)) {
        return 0;
    }
    return value >= 2147483647.0 ? 2147483647 : static_cast<int>(value);
}

}  // namespace

// The last swath uses the job's real length: dotsX 3000 gives trunc(10160.000019) = 10160, while
// swath 0 of 3 gives trunc(8128.0000152) = 8128.
int SwathProgress(int swath, int swathCount, int dotsX) {
    if (swath + 1 >= swathCount) {
        return truncToInt(static_cast<double>(dotsX) * kPlotUnitsPerDot);
    }
    return truncToInt(static_cast<double>(swath + 1) * kSwathColumns * kPlotUnitsPerDot);
}

double ProgressShare(int progress, const CRect& bound) {
    const double width = static_cast<double>(bound.right) - static_cast<double>(bound.left);
    if (width <= 0.0) {
        return 0.0;
    }
    return std::clamp(static_cast<double>(progress) / width * 100.0, 0.0, 100.0);
}

int ProgressPercent(int progress, const CRect& bound) {
    return static_cast<int>(std::trunc(ProgressShare(progress, bound)));
}

std::string JobEndStatusText() {
    return LoadText(kTextPrintProgress);
}

std::string ProgressStatusText(int percent) {
    return LoadText(kTextPrintProgress) + LoadText(kTextCompleted) + std::to_string(percent) + "%";
}

}  // namespace vantorel
