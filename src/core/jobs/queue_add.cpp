// Adding to the work queue: the editor's plot (command 32822), a file by name and the
// automatic drawing folder.

#include "jobs/queue_add.h"

#include <algorithm>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "geometry/point_helpers.h"
#include "jobs/work_queue.h"
#include "output/hpgl_writer.h"
#include "output/segmentation.h"
#include "plot/hpgl_reader.h"
#include "plot/plot_state.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "util/user_prompt.h"

namespace vantorel {

namespace {

constexpr int kMsgFileOpeningFailed = 4090;
constexpr int kAskCutFromSample = 4166;
constexpr int kCaptionCutFromSample = 4165;
constexpr int kSamplePen = 4;

bool Inside(const CRect& r, const CRect& outer) {
    // Edges may touch: a box equal to outer counts as inside, and an empty box at a point within
    // outer counts as inside too.
    return r.left >= outer.left && r.right <= outer.right && r.top >= outer.top && r.bottom <= outer.bottom;
}

/// True when both name the same folder (after making them absolute and resolving
/// what exists of them).
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    // If either path cannot be resolved, both fall back to a purely lexical comparison, so a
    // relative and an absolute name of the same folder then compare unequal.
    std::error_code ec;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
    if (ec) {
        return a.lexically_normal() == b.lexically_normal();
    }
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
    if (ec) {
        return a.lexically_normal() == b.lexically_normal();
    }
    return ca == cb;
}

// A file whose time cannot be read gets the minimum time, so two failed reads of it compare equal.
std::filesystem::file_time_type WriteTimeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(file, ec);
    return ec ? std::filesystem::file_time_type::min() : t;
}

}  // namespace

bool IsSheetMachineType(int machineType) {
    return machineType == 1 || machineType == 2 || machineType == 5 || machineType == 8;
}

std::optional<CPlotData> TakePiecesOnSheet(PlotState& editor) {
    std::vector<CMNPolyline>& list = editor.g_CurPlot.m_List;
    if (list.empty()) {
        return std::nullopt;
    }
    // The first element is the sheet; only its bounding box decides what lies on it.
    const CRect sheet = PolylineBoundingRect(list.front().m_ptList);
    CPlotData pieces;
    pieces.m_dUnitsPerMM = editor.g_CurPlot.m_dUnitsPerMM;
    std::vector<CMNPolyline> stay;
    // Maps each old position to its position in stay, or −1 when the element moves to the pieces.
    // Example: [sheet, A inside, B outside, C inside] gives pieces [A, C], stay [sheet, B] and
    // newIndex [0, −1, 1, −1].
    std::vector<int> newIndex(list.size(), -1);
    newIndex[0] = 0;
    stay.push_back(list.front());
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (Inside(PolylineBoundingRect(list[i].m_ptList), sheet)) {
            pieces.m_List.push_back(list[i]);
        } else {
            newIndex[i] = static_cast<int>(stay.size());
            stay.push_back(list[i]);
        }
    }
    // A circle keeps its centre and radius, not points: its box is empty and lies inside
    // any sheet that holds the origin. Circles alone are no pieces (with the paper size
    // unset the sheet is that point, and only the circles would be queued, as nothing).
    if (std::none_of(pieces.m_List.begin(), pieces.m_List.end(), [](const CMNPolyline& e) {
            // An image element counts as a piece even without points.
            return e.m_nType == kElementImage || !e.m_ptList.empty();
        })) {
        // Returning here leaves the editor's list and selection untouched, since nothing has been
        // written back yet.
        return std::nullopt;
    }
    // The selection list names positions of the editor's plot: keep the entries of the
    // elements that stayed, in the order they were selected.
    std::vector<int> selection;
    // Bounded by both the count and the array, so a count larger than the array never reads past
    // its end.
    const int count = std::min<int>(editor.g_nSelCount, static_cast<int>(editor.g_pSelIndex.size()));
    for (int k = 0; k < count; ++k) {
        // Selected positions that are out of range or moved to the pieces are dropped; in the
        // example above, selection {2, 1} becomes {1}.
        const int old = editor.g_pSelIndex[static_cast<std::size_t>(k)];
        if (old >= 0 && old < static_cast<int>(newIndex.size()) &&
            newIndex[static_cast<std::size_t>(old)] >= 0) {
            selection.push_back(newIndex[static_cast<std::size_t>(old)]);
        }
    }
    list = std::move(stay);
    editor.g_nSelCount = static_cast<int>(selection.size());
    // The array is padded with zeros to at least the new list size; only the first g_nSelCount
    // entries are meaningful.
    selection.resize(std::max(selection.size(), list.size()), 0);
    editor.g_pSelIndex = std::move(selection);
    return pieces;
}

bool HasCuttingSampleSelected(const PlotState& editor) {
    const std::vector<CMNPolyline>& list = editor.g_CurPlot.m_List;
    const auto count =
        std::count_if(list.begin(), list.end(), [](const CMNPolyline& e) { return e.m_bSelected != 0; });
    // No selected element, or several, means no sample, and no question is asked.
    if (count != 1) {
        return false;
    }
    const auto sample =
        std::find_if(list.begin(), list.end(), [](const CMNPolyline& e) { return e.m_bSelected != 0; });
    return sample->m_nPenNo != 1;
}

CPlotData CutFromSample(const CPlotData& plot) {
    CPlotData result;
    result.m_dUnitsPerMM = plot.m_dUnitsPerMM;
    for (const CMNPolyline& e : plot.m_List) {
        if (e.m_nPenNo == kSamplePen) {
            result.m_List.push_back(e);
        }
    }
    // Only a selected pen-4 element marks the start; with none selected, every pen-4 element is
    // kept.
    const auto sample = std::find_if(result.m_List.begin(), result.m_List.end(),
                                     [](const CMNPolyline& e) { return e.m_bSelected != 0; });
    if (sample != result.m_List.end()) {
        // Drops the pen-4 elements listed before the sample, so the cut begins with it.
        result.m_List.erase(result.m_List.begin(), sample);
    }
    return result;
}

void EmptyPlotFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // Paths are gathered first and removed afterwards, so nothing is removed while the tree is
    // being iterated. An error from the iterator or from a kind test ends the gathering early, and
    // only what was gathered is removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // A link to a folder is removed as a link; the folder it names is not entered.
        if (!it->is_directory(ec) || it->is_symlink(ec)) {
            files.push_back(it->path());
        }
    }
    for (const std::filesystem::path& file : files) {
        // A failed removal is ignored; the next call resets ec, so the remaining files are still
        // tried.
        std::filesystem::remove(file, ec);
    }
}

AddOutcome WorkQueue::OnAddToQueue(const EditorFile& current) {
    AddOutcome outcome;
    PlotState& editor = m_ctx.plotState;
    const ParameterSet& params = m_ctx.params;
    // Reset on every add, so an earlier answer never carries over to this plot.
    m_bCutFromSample = false;
    if (HasCuttingSampleSelected(editor) &&
        m_ctx.prompt.AskOkCancel(kAskCutFromSample, kCaptionCutFromSample)) {
        m_bCutFromSample = true;
    }

    CFileInfo entry;
    // The index is the position the entry takes once appended at the end.
    entry.m_nIndex = size();
    entry.m_strFileName = current.m_strFileName;
    entry.m_strFilePath = current.m_strFilePath;
    // The whole editor plot by default; sheet mode replaces it with the pieces only.
    entry.m_plot = editor.g_CurPlot;
    if (IsSheetMachineType(params.g_nMachineType)) {
        std::optional<CPlotData> pieces = TakePiecesOnSheet(editor);
        if (!pieces) {
            // No pieces: nothing is queued, the editor keeps its plot, and Changed is not called.
            return outcome;
        }
        // The pieces have left the editor's plot, so the caller must redraw it.
        outcome.plotChanged = true;
        entry.m_plot = std::move(*pieces);
    }
    entry.m_rcBound = GetPlotRect(entry.m_plot);
    // An unsegmented entry's queued rectangle is its own bound; pieces get the source's bound
    // instead.
    entry.m_rcQueued = entry.m_rcBound;

    if (params.g_bSegment) {
        // The sample choice is passed to the segmenter in the options rather than applied to the
        // plot first.
        const SegmentOptions options{params.g_nPageLength, m_ctx.paths.g_strPlotFolder, params.m_dRadius,
                                     m_bCutFromSample};
        if (params.g_nSegmentType == static_cast<int>(SegmentType::Whole)) {
            const SegmentResult result = SegmentWhole(entry.m_plot, entry.m_strFileName, options);
            if (result.segmented) {
                // The source entry itself is not appended; only its pieces are.
                outcome.queued = appendPieces(entry, result);
            } else {
                // Not segmented: the sample cut is applied here before the single entry is queued
                // with its copy.
                if (m_bCutFromSample) {
                    entry.m_plot = CutFromSample(entry.m_plot);
                }
                appendWithCopy(std::move(entry));
                outcome.queued = 1;
            }
        } else if (params.g_nSegmentType == static_cast<int>(SegmentType::CutOff)) {
            const SegmentResult result = SegmentCutOff(entry.m_plot, entry.m_strFileName, options);
            if (result.segmented) {
                outcome.queued = appendPieces(entry, result);
            } else {
                appendWithCopy(std::move(entry));
                outcome.queued = 1;
            }
        }
    } else {
        if (m_bCutFromSample) {
            entry.m_plot = CutFromSample(entry.m_plot);
        }
        appendWithCopy(std::move(entry));
        outcome.queued = 1;
    }
    // Refreshes the list and preview once for all the entries added.
    Changed();
    return outcome;
}

void WorkQueue::appendWithCopy(CFileInfo entry) {
    // Only the name's last component is used, so the copy lands directly in the plot folder; an
    // empty name gets no copy.
    const std::string name = std::filesystem::path(entry.m_strFileName).filename().string();
    if (!name.empty()) {
        const FileWriteResult written = WritePlotHpglFile(m_ctx.paths.g_strPlotFolder / name, entry.m_plot,
                                                          false, m_ctx.params.m_dRadius);
        // A failed copy is reported, but the entry is still queued with its plot in memory.
        if (!written) {
            m_ctx.prompt.Message(kMsgFileOpeningFailed, written.message());
        }
    }
    Append(std::move(entry));
}

int WorkQueue::appendPieces(const CFileInfo& source, const SegmentResult& result) {
    int appended = 0;
    for (const PlotPiece& piece : result.pieces) {
        // A piece whose file failed is reported and still queued.
        if (!piece.file) {
            m_ctx.prompt.Message(kMsgFileOpeningFailed, piece.file.message());
        }
        CFileInfo entry;
        entry.m_nIndex = size();
        entry.m_strFileName = piece.fileName;
        // Pieces are recorded in the plot folder, whatever folder the source came from.
        entry.m_strFilePath = m_ctx.paths.g_strPlotFolder.string();
        entry.m_rcBound = piece.bound;
        // Each piece keeps the whole source's bound as its queued rectangle, while m_rcBound is
        // the piece's own.
        entry.m_rcQueued = source.m_rcBound;
        entry.m_nSegmentLength = piece.segmentLengthMM;
        entry.m_plot = piece.plot;
        Append(std::move(entry));
        ++appended;
    }
    return appended;
}

int WorkQueue::QueueFile(const std::filesystem::path& folder, const std::string& name) {
    // Unreadable files are still queued here; only the folder scan skips them.
    return queueFile(folder, name, false);
}

int WorkQueue::queueFile(const std::filesystem::path& folder, const std::string& name, bool skipUnreadable) {
    CFileInfo entry;
    entry.m_nIndex = size();
    entry.m_strFileName = name;
    entry.m_strFilePath = folder.string();
    // A file that cannot be read is reported by the reader and queued with an empty plot.
    m_ctx.reader.setDrawLabels(m_ctx.params.g_bPen);
    // Only with skipUnreadable does a failed read stop the add; −1 tells the scan that nothing was
    // appended.
    if (!m_ctx.reader.ReadHPGL(folder / name, entry.m_plot, m_ctx.prompt) && skipUnreadable) {
        return -1;
    }
    entry.m_rcBound = GetPlotRect(entry.m_plot);
    entry.m_rcQueued = entry.m_rcBound;
    // Files already in the plot folder are not segmented again. Files added by name always use the
    // cut-off segmentation, whatever g_nSegmentType says, and never the sample cut.
    if (!SameFolder(folder, m_ctx.paths.g_strPlotFolder) && m_ctx.params.g_bSegment) {
        const SegmentOptions options{m_ctx.params.g_nPageLength, m_ctx.paths.g_strPlotFolder,
                                     m_ctx.params.m_dRadius, false};
        const SegmentResult result = SegmentCutOff(entry.m_plot, name, options);
        if (result.segmented) {
            return appendPieces(entry, result);
        }
    }
    Append(std::move(entry));
    return 1;
}

bool WorkQueue::ScanAutoFolder(const std::filesystem::path& folder, bool deleteAfter) {
    std::error_code ec;
    std::vector<std::string> names;
    // An error from the listing ends it; the names gathered so far are still scanned.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code kindError;
        // An entry whose kind cannot be read is treated as a file.
        if (!it->is_directory(kindError)) {
            names.push_back(it->path().filename().string());
        }
    }
    // Files are queued in name order.
    std::sort(names.begin(), names.end());

    // Files that could not be deleted after they were queued are not queued again
    // while they stay as they were: otherwise every scan would queue them once more.
    // Files that cannot be read stay too, untouched: deleting them would lose a file
    // the program never saw the content of.
    std::map<std::filesystem::path, std::filesystem::file_time_type> stillThere;
    // A file is taken when it looks as it did at the last scan: one that is still being
    // written (a cutting-room program saving a long marker) waits for the next scan.
    decltype(m_lastSeen) seenNow;
    bool found = false;
    for (const std::string& name : names) {
        const std::filesystem::path file = folder / name;
        const auto kept = m_leftInFolder.find(file);
        // Skipped only while its write time is unchanged; a rewritten file is treated as new.
        if (kept != m_leftInFolder.end() && kept->second == WriteTimeOf(file)) {
            stillThere.insert(*kept);
            continue;
        }
        std::error_code sizeError;
        const std::uintmax_t bytes = std::filesystem::file_size(file, sizeError);
        // The stamp is size and write time; a size that cannot be read counts as 0. Example: a
        // file seen at 10 bytes, then again at 10 bytes with the same time, is queued; 20 bytes
        // the second time records the new stamp and it waits one more scan.
        const auto stamp = std::pair{sizeError ? std::uintmax_t{0} : bytes, WriteTimeOf(file)};
        const auto seen = m_lastSeen.find(file);
        if (seen == m_lastSeen.end() || seen->second != stamp) {
            // Only files that wait are carried into the next scan's record; files no longer listed
            // drop out.
            seenNow[file] = stamp;
            continue;
        }
        // An unreadable file is remembered with its write time and not retried until that time
        // changes.
        if (queueFile(folder, name, true) < 0) {
            stillThere[file] = WriteTimeOf(file);
            continue;
        }
        found = true;
        // The file is deleted only after it was queued; a failed delete is reported and remembered
        // so the file is not queued again.
        if (deleteAfter) {
            std::error_code removeError;
            std::filesystem::remove(file, removeError);
            if (removeError) {
                stillThere[file] = WriteTimeOf(file);
                m_ctx.prompt.MessageText(
                    file.string() + ": cannot be deleted from the automatic drawing folder (" +
                    removeError.message() + "); it is not queued again until it changes");
            }
        }
    }
    // Without deleteAfter, the previous set of files left in the folder is kept as it was.
    if (deleteAfter) {
        m_leftInFolder = std::move(stillThere);
    }
    m_lastSeen = std::move(seenNow);
    // True when at least one file was queued in this scan.
    return found;
}

}  // namespace vantorel
