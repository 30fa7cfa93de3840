#pragma once
// The HPGL writer: the plot export (saved files, queue copies, page pieces) and the
// three job forms that pen and knife machines receive.
//
// Output is ASCII without line breaks or spaces; coordinates are the plot's integer
// plot units written as they are. Every form reads the plot and leaves it unchanged.
// All functions are re-entrant; any thread may call them on a plot it owns.

#include <filesystem>
#include <iosfwd>
#include <string>

#include "output/output_file.h"
#include "plot/plot_data.h"

namespace vantorel {

struct ProgramPaths;

/// Knife kinds of the 3-in-1 machine's work mode (the values of the work-mode byte).
inline constexpr int kKnifeVibrating = 0;
inline constexpr int kKnifeRound = 1;

/// Where the job forms write: the drawing or combined file and the knife file.
struct JobFilePaths {
    std::filesystem::path hidpt;  ///< drawing lines, or everything for the combined form
    std::filesystem::path cutpt;  ///< knife lines

    /// Hidpt.chv and Cutpt.chv of the program folder.
    static JobFilePaths In(const ProgramPaths& paths);
};

/// The plot export: "IN;DF;SP0;PU0,0;", every element (an element with a knife radius
/// offset side is written along its offset path, `knifeRadiusMM` × 40 plot units to
/// the right of its drawing direction for side 1, to the left for side 2), then
/// "SP0;PG;" when `pageEnd` is set, else "SP0;".
std::string PlotHpglText(const CPlotData& plot, bool pageEnd, int knifeRadiusMM);

/// Writes the plot export into a stream the caller has opened, in one write.
/// False when the stream reports an error.
bool WritePlotHpgl(std::ostream& file, const CPlotData& plot, bool pageEnd, int knifeRadiusMM);

/// Creates or replaces `path` with the plot export. An existing file is replaced only
/// by a complete text.
FileWriteResult WritePlotHpglFile(const std::filesystem::path& path, const CPlotData& plot, bool pageEnd,
                                  int knifeRadiusMM);

/// The combined job form (machine type 2): drawing lines under "SP1;", every other
/// element under "SP4;", no trailer.
std::string CombinedHpglText(const CPlotData& plot);

/// Writes the combined form to `hidpt`. On failure the file keeps its old content.
FileWriteResult WriteCombinedHpgl(const CPlotData& plot, const std::filesystem::path& hidpt);

/// The two texts of a split job form.
struct SplitHpglTexts {
    std::string drawing;  ///< pen 1 lines, for Hidpt.chv
    std::string knife;    ///< every other pen, for Cutpt.chv
};

/// The split job form (machine types 1, 3, 6, 8 and 5 without sending by pen): pen 1
/// into the drawing text, everything else into the knife text under "SP3;" (pen 3, or
/// any knife pen on machine type 6 with the vibrating knife) or "SP4;".
SplitHpglTexts SplitHpglText(const CPlotData& plot, int machineType, int knifeKind);

/// Writes both split texts; when either file cannot be written, neither changes.
FileWriteResult WriteSplitHpgl(const CPlotData& plot, int machineType, int knifeKind,
                               const JobFilePaths& files);

/// The split job form ordered by pen number (machine type 5 with sending by pen):
/// every pen change writes "SP<pen>;". On machine type 2 the drawing file also
/// carries the knife text after the drawing.
SplitHpglTexts SplitHpglByPenText(const CPlotData& plot, int machineType);

/// Writes both by-pen texts; when either file cannot be written, neither changes.
FileWriteResult WriteSplitHpglByPen(const CPlotData& plot, int machineType, const JobFilePaths& files);

}  // namespace vantorel
