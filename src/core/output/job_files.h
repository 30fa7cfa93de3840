#pragma once
// The pure half of running a job: the working copy of the job's plot prepared for the
// machine type and the job files written, exactly as the job runner does before it
// transfers anything, with a plan of what to send and what follows.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "output/hpgl_writer.h"
#include "output/output_file.h"
#include "plot/plot_data.h"

namespace vantorel {

struct ParameterSet;

/// Gives every element of the plot the pen number `pen`, in place.
void SetAllPens(CPlotData& plot, int pen);

/// Replaces the points of every element with a knife radius offset side by its offset
/// path (`knifeRadiusMM` × 40 plot units, the side as the plot export uses it) and
/// clears the side, so that the job cuts what the queued HPGL copy holds.
void ApplyKnifeRadiusOffsets(CPlotData& plot, int knifeRadiusMM);

/// One file transfer of a job, in the order the runner makes them.
struct JobFileSend {
    std::filesystem::path file;
    int kind = 0;  ///< file kind of the transfer: 0 drawing, 1 knife, 2 pen file of an inkjet machine

    friend bool operator==(const JobFileSend&, const JobFileSend&) = default;
};

/// What the runner starts after the transfers.
enum class JobFollowUp {
    None,         ///< nothing: the machine type (or its print setting) has no further output
    RasterPrint,  ///< raster header, raster producer and swath sender (see `rasterWithLength`)
    StatusWait,   ///< a status thread that waits until the machine is idle
    EndAtOnce,    ///< the job ends right after the transfers (machine type 2)
};

/// The outcome of preparing a job.
struct PreparedJob {
    /// How writing the job files ended. On failure nothing is to be sent (`sends` is
    /// empty, `followUp` None): the files on disk belong to an earlier job. The runner
    /// tells the user `files.message()` and ends the job.
    FileWriteResult files;
    std::vector<std::filesystem::path> written;  ///< the job files written (none for types 0, 4 and 7)
    CPlotData work;                  ///< the working copy the knife steps changed and the writer wrote
    std::vector<JobFileSend> sends;  ///< the transfers, in order
    JobFollowUp followUp = JobFollowUp::None;
    bool rasterWithLength = false;  ///< for RasterPrint: announce the length with the header
};

/// Prepares a job as the runner does before any transfer, for `machineType` with the
/// settings `params` and the 3-in-1 knife kind `knifeKind` (kKnifeVibrating /
/// kKnifeRound):
/// 1. machine type 0, or drawing without cutting (g_bPen and not g_bCut): every line of
///    `jobPlot` becomes a drawing line (pen 1);
/// 2. a non-zero `startOffset` (plot units) cuts `jobPlot` to the x range from
///    `jobBound`.left + startOffset to `jobBound`.right, and `jobBound` becomes its new
///    bounding rectangle;
/// 3. the working copy of `jobPlot` gets its knife radius offsets applied
///    (`ApplyKnifeRadiusOffsets`) and the knife steps of the machine type (type 2: 249
///    point strokes; type 6: notch and sharp-corner splits; types 1, 2, 6, 8 with
///    g_bCompensation: overcut and swivel arcs, then `ShiftIntoPositive`);
/// 4. the job files are written with the writer form of the type into `files`
///    (combined for type 2; by pen for type 5 with g_bSendByPenNo; split otherwise;
///    none for types 0, 4 and 7);
/// 5. on machine type 6 or 8 printing the drawing by inkjet (g_bPen, g_nPrintType 0),
///    `jobPlot` itself is shifted into positive coordinates for the raster.
/// `jobPlot` and `jobBound` are the job's own copies. Any thread; writes only `files`.
PreparedJob PrepareJobOutput(int machineType, const ParameterSet& params, int knifeKind, CPlotData& jobPlot,
                             CRect& jobBound, int32_t startOffset, const JobFilePaths& files);

}  // namespace vantorel
