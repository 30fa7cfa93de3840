#pragma once
// The job side of the protocol: file and raster announcements, the long-buffer
// transfer of a file or a swath, the idle wait, and the stop and pause frames.
// Each operation runs on the thread of the job that calls it (the user interface
// thread for files, the status or swath sender thread otherwise) and returns only
// when its step is done, the machine ended it, or the caller cancelled it.

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "link/exchange.h"
#include "link/frames.h"
#include "settings/parameter_set.h"

namespace vantorel {

/// The settings a job's transfers use, copied when the job starts.
struct JobLinkSettings {
    int machineType = 0;         ///< g_nMachineType
    bool autoSendPaper = false;  ///< g_bAutoSendPaper
    int lineWidth = 1;           ///< g_nLineWidth, dots
    double scaleY = 1.0;         ///< g_dScaleY = 1000 / PlotterYError

    /// The settings of `params` with the vertical print scale `scaleY`.
    static JobLinkSettings From(const ParameterSet& params, double scaleY);
};

/// End of a step without a result of its own. `MachineEnded` also covers a machine
/// that stayed silent for the whole budget: the job runner treats it as a job that
/// the machine ended (state 3).
enum class StepStatus { Done, MachineEnded, Cancelled };
enum class HeaderStatus {
    Accepted,      ///< status 9
    TooWide,       ///< status 3; message 4092 was shown and the job goes on
    MachineEnded,  ///< silent machine
    Cancelled,
};
enum class FileStatus { Sent, CannotOpen, MachineEnded, Cancelled };
enum class SwathStatus {
    Taken,          ///< "Msg_OkPG": the swath is done
    MachineEnded,   ///< "End_", "Msg_End ", or a silent machine: the end handling runs
    Paused,         ///< the job is paused in the machine (state 6): come back to this swath
    StopRequested,  ///< state 4 seen while waiting for space: the stop handling runs
    Cancelled,
};

/// Values of the job record's state that `SendSwath` looks at.
inline constexpr int kJobStateStopRequested = 4;
inline constexpr int kJobStatePausedInMachine = 6;

/// Announces a file with `code` (1, 3 or 9): repeats every poll pause until the
/// machine answers this code with 9 (Accepted) or 3 (TooWide, after message 4092).
HeaderStatus SendJobHeader(LinkSession& session, std::uint16_t code, std::uint32_t fileLength,
                           bool withLength, const JobGeometry& job, const JobLinkSettings& settings,
                           const WaitControl& control);

/// Announces the file (with its length for every machine type but 3) and transfers
/// it over the session's link kind. A "too wide" reply does not stop the transfer.
/// CannotOpen when the file cannot be read; nothing is sent then.
FileStatus SendFile(LinkSession& session, FileKind kind, const std::filesystem::path& path,
                    const JobGeometry& job, const JobLinkSettings& settings, const WaitControl& control);

/// The USB transfer: free space above the file length, "Snd_Long", the data only
/// after "Msg_OkS " (partial writes continue from where the device stopped), replies
/// until "Msg_End ", then `WaitForIdle`.
FileStatus TransferFileUsb(LinkSession& session, const std::filesystem::path& path,
                           const WaitControl& control);
/// The LAN transfer: as on USB, but "Snd_Long" is repeated until "Msg_OkS ", the
/// data go out in one write, and replies are read until "Msg_OkPG" or "Msg_End ".
FileStatus TransferFileLan(LinkSession& session, const std::filesystem::path& path,
                           const WaitControl& control);

/// Asks the status (code 2) every poll pause until the machine answers 9. A machine
/// that answers anything keeps the wait going; only silence uses up the budget.
StepStatus WaitForIdle(LinkSession& session, const WaitControl& control);

/// Announces a raster job (code 1 with the band bytes per column, and the length
/// when `withLength`), every 200 ms until 9 or 3 (message 4092). Machine type 6 is
/// first prepared with code 11, whose reply is read 10 s after it was written.
HeaderStatus SendRasterHeader(LinkSession& session, bool withLength, const JobGeometry& job,
                              const JobLinkSettings& settings, const WaitControl& control);

/// Sends one coded swath of `data` (possibly empty) once the machine has more than
/// `fullSwathSize` bytes free. `jobState` is the job record's state, written by
/// other threads: 6 asks "Buf_Long" and leaves with Paused instead of sending; 4
/// leaves with StopRequested while the machine has no room. The caller's
/// cancellation ends any wait.
SwathStatus SendSwath(LinkSession& session, ByteView data, std::uint32_t fullSwathSize,
                      const std::atomic<int>& jobState, const WaitControl& control);

/// The stop (code 4) and pause (code 7) frames, repeated every poll pause until the
/// machine answers that code with 9. Give these a control whose token is not the
/// user's stop request (which is set by then), so that the frame gets through.
StepStatus SendStopFrame(LinkSession& session, const WaitControl& control);
StepStatus SendPauseFrame(LinkSession& session, const WaitControl& control);

}  // namespace vantorel
