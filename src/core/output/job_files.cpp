/*
 * Turns a job's plot into written files and a transfer plan for one machine type. PrepareJobOutput
 * sets pens, trims to the start offset, copies the plot into the PreparedJob and changes only that
 * copy with radius offsets and the type's knife steps. It then writes the copy and appends the
 * sends and follow-up. A failed write returns before any send is planned.
 */
#include "output/job_files.h"

#include "geometry/offset.h"
#include "output/knife_compensation.h"
#include "output/knife_steps.h"
#include "output/strip_plot.h"
#include "settings/parameter_set.h"

namespace vantorel {
namespace {

constexpr int kSendDrawing = 0;
constexpr int kSendKnife = 1;
constexpr int kSendPenForInkjet = 2;

void compensateIfOn(CPlotData& work, const ParameterSet& params) {
    if (params.g_bCompensation) {
        CompensateKnifePath(work, static_cast<double>(params.g_nAngleRadius), kSwivelArcSteps,
                            params.g_nCutDownRadius, params.g_nCutUpRadius);
        // Start overcuts and corner arcs can reach below zero, so the compensated copy is shifted
        // back into positive coordinates before it is written.
        ShiftIntoPositive(work);
    }
}

/// Machine types 6 and 8: the knife file, then the drawing by raster or pen, or a
/// status wait.
void plan3in1(const ParameterSet& params, const JobFilePaths& files, CPlotData& jobPlot, PreparedJob& job) {
    if (params.g_bCut) {
        job.sends.push_back({files.cutpt, kSendKnife});
    }
    // Any print type other than 0 or 1 adds no send and leaves followUp None.
    if (!params.g_bPen) {
        job.followUp = JobFollowUp::StatusWait;
    } else if (params.g_nPrintType == 0) {
        // The raster comes from jobPlot, not from the knife-adjusted copy, so jobPlot itself gets
        // the shift.
        ShiftIntoPositive(jobPlot);
        job.followUp = JobFollowUp::RasterPrint;
        job.rasterWithLength = true;
    } else if (params.g_nPrintType == 1) {
        job.sends.push_back({files.hidpt, kSendPenForInkjet});
        job.followUp = JobFollowUp::StatusWait;
    }
}

}  // namespace

void SetAllPens(CPlotData& plot, int pen) {
    for (CMNPolyline& e : plot.m_List) {
        e.m_nPenNo = pen;
    }
}

void ApplyKnifeRadiusOffsets(CPlotData& plot, int knifeRadiusMM) {
    // A 2 mm radius at 40 units per mm gives d = 80; clearing m_nCompSide afterwards means a
    // second call leaves the element unchanged.
    const double d = static_cast<double>(knifeRadiusMM) * kUnitsPerMM;
    for (CMNPolyline& e : plot.m_List) {
        if (e.m_nCompSide != 0) {
            OffsetPolyline(e.m_ptList, d, d, e.m_nCompSide == 1, e.m_ptList, 0.0, true);
            e.m_nCompSide = 0;
        }
    }
}

PreparedJob PrepareJobOutput(int machineType, const ParameterSet& params, int knifeKind, CPlotData& jobPlot,
                             CRect& jobBound, int32_t startOffset, const JobFilePaths& files) {
    // Pen 1 marks drawing lines, which compensation and the knife splits skip.
    if (machineType == 0 || (params.g_bPen && !params.g_bCut)) {
        SetAllPens(jobPlot, 1);
    }
    if (startOffset != 0) {
        CPlotData strip;
        // The strip keeps the plot's scale because later steps measure with it, such as the 1 mm
        // notch step.
        strip.m_dUnitsPerMM = jobPlot.m_dUnitsPerMM;
        const auto x0 = static_cast<int32_t>(int64_t{jobBound.left} + startOffset);
        StripPlot(jobPlot, x0, jobBound.right, 0, 0, strip);
        jobPlot = std::move(strip);
        jobBound = GetPlotRect(jobPlot);
    }
    PreparedJob job;
    // The knife steps below change only this copy.
    job.work = jobPlot;
    if (machineType == 0) {
        job.followUp = JobFollowUp::RasterPrint;
        return job;
    }
    if (machineType != 1 && machineType != 2 && machineType != 3 && machineType != 5 && machineType != 6 &&
        machineType != 8) {
        return job;  // types 4 and 7 produce nothing
    }
    CPlotData& work = job.work;
    // Offsets come first, so the splits and compensation work on the offset path.
    ApplyKnifeRadiusOffsets(work, params.m_dRadius);
    switch (machineType) {
        case 2:
            // Strokes are cut to the 249-point limit before compensation adds its points.
            SplitByPointCount(work, kMaxStrokePoints);
            compensateIfOn(work, params);
            job.files = WriteCombinedHpgl(work, files.hidpt);
            break;
        case 5:
            job.files = params.g_bSendByPenNo ? WriteSplitHpglByPen(work, machineType, files)
                                              : WriteSplitHpgl(work, machineType, knifeKind, files);
            break;
        case 6:
            SplitAtNotches(work, work.m_dUnitsPerMM * 1.0);
            SplitAtSharpCorners(work, params.g_nKnifeAngle);
            compensateIfOn(work, params);
            job.files = WriteSplitHpgl(work, machineType, knifeKind, files);
            break;
        case 1:
        case 8:
            compensateIfOn(work, params);
            job.files = WriteSplitHpgl(work, machineType, knifeKind, files);
            break;
        default:  // 3
            job.files = WriteSplitHpgl(work, machineType, knifeKind, files);
            break;
    }
    // On failure, written and sends stay empty and followUp stays None.
    if (!job.files) {
        return job;
    }
    // The combined writer of type 2 writes only the drawing file.
    job.written = {files.hidpt};
    if (machineType != 2) {
        job.written.push_back(files.cutpt);
    }
    switch (machineType) {
        case 1:
        case 3:
            if (params.g_bCut) {
                job.sends.push_back({files.cutpt, kSendKnife});
            }
            if (params.g_bPen) {
                job.followUp = JobFollowUp::RasterPrint;
                // Only type 1 announces the raster length with the header.
                job.rasterWithLength = machineType == 1;
            }
            break;
        case 2:
            job.sends.push_back({files.hidpt, kSendDrawing});
            job.followUp = JobFollowUp::EndAtOnce;
            break;
        case 5:
            if (params.g_bPen) {
                job.sends.push_back({files.hidpt, kSendDrawing});
            }
            if (params.g_bCut) {
                job.sends.push_back({files.cutpt, kSendKnife});
            }
            job.followUp = JobFollowUp::StatusWait;
            break;
        default:  // 6, 8
            plan3in1(params, files, jobPlot, job);
            break;
    }
    return job;
}

}  // namespace vantorel
