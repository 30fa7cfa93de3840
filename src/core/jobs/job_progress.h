#pragma once
// How far a raster job has printed: the progress after each swath, its percent of
// the job's width, and the status text that shows it.

#include <cstdint>
#include <string>

#include "geometry/point.h"

namespace vantorel {

/// Plot units per dot column along x (2400 dots = 8128 plot units).
inline constexpr double kPlotUnitsPerDot = 3.386666673;

/// `m_nProgress` after swath `swath` (0-based) of `swathCount` swaths of a job `dotsX`
/// dots long: trunc((swath + 1) × 2400 × 3.386666673), and trunc(dotsX × 3.386666673)
/// after the last one. Plot units.
int SwathProgress(int swath, int swathCount, int dotsX);

/// trunc(progress ÷ width × 100) with the width right − left of `bound`, kept within
/// 0..100 (a start offset leaves blank columns before the plot, so the printed length
/// can exceed the plot's width). 0 for a bound without width.
int ProgressPercent(int progress, const CRect& bound);

/// The same share with two decimals' worth of precision, for the history (0..100).
double ProgressShare(int progress, const CRect& bound);

/// 4150 "Print progress:" on its own (job end) or followed by 4155 "completed", the
/// percent and "%" (the four parts joined without spaces), in the interface language.
std::string JobEndStatusText();
std::string ProgressStatusText(int percent);

}  // namespace vantorel
