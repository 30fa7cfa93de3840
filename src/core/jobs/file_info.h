#pragma once
// One entry of the work queue and the queue itself.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "plot/plot_data.h"

namespace vantorel {

/// Job states of a queue entry (`m_nState`). The list shows 4086 "Working" for 0,
/// 4085 "Waiting" for 1 and 4087 "Pause" for every other state.
enum JobState : int {
    kStateWorking = 0,           ///< sent to the machine
    kStateWaiting = 1,           ///< will be run
    kStateHeld = 2,              ///< paused before it was started, or held after an abnormal end
    kStateEnded = 3,             ///< ended by the machine, or removed by the user while working
    kStateProducerStopped = 4,   ///< the raster producer has stopped
    kStatePauseRequested = 5,    ///< pause requested for a running raster job
    kStatePausedInMachine = 6,   ///< paused in the machine
};

/// `CFileInfo`: one queue entry. A copyable value; copying copies the plot.
struct CFileInfo {
    int m_nIndex = 0;            ///< number of entries in the queue when this one was added
    std::string m_strFileName;   ///< file name without folder; the key a running job finds its entry by
    std::string m_strFilePath;   ///< folder of the source file
    CRect m_rcBound;             ///< bounding rectangle of m_plot, plot units
    CRect m_rcQueued;            ///< the bounding rectangle when queued; a start offset leaves it
    int m_nProgress = 0;         ///< plot units a raster job has printed
    int m_nSegmentLength = 0;    ///< mm, when page segmentation queued this as one piece; else 0
    int m_nCopies = 1;           ///< copies still to do, 1..100
    int m_nState = kStateWaiting;
    bool m_bSelected = false;    ///< the entry the preview dialog works on
    int m_nStartOffset = 0;      ///< plot units along x where the job starts
    CPlotData m_plot;            ///< the job's own plot (40 plot units per millimetre)
    /// Identity given by the queue when the entry is appended, never reused while the
    /// program runs. The queue commands use it to tell whether an entry is the one the
    /// job runner is running (file names may repeat: copies, pieces, files queued twice).
    std::uint64_t m_nEntryId = 0;
};

/// `g_listFileInfo`: the queue, addressed by position 0..n-1. Memory only.
using FileInfoList = std::vector<CFileInfo>;

}  // namespace vantorel
