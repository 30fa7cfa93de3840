#pragma once
// The commands that reach the work queue and the machine link: history, preview,
// join the queue, start, pause, delete, connect, disconnect, USB and LAN.

namespace vantorel {

class MainWindow;

inline constexpr int kCmdHistory = 32820;
inline constexpr int kCmdPreview = 32821;
inline constexpr int kCmdAddToQueue = 32822;
inline constexpr int kCmdStart = 32825;
inline constexpr int kCmdPause = 32826;
inline constexpr int kCmdDeleteQueueFiles = 32827;
inline constexpr int kCmdConnect = 32831;
inline constexpr int kCmdDisconnect = 32832;
inline constexpr int kCmdSelectUsb = 32833;
inline constexpr int kCmdSelectLan = 32834;

/// Creates the link service and the file panel (docked on the right), binds the
/// commands above, shows the job's progress and the ink in the status bar, asks
/// before the window closes while a job runs (then stops it, the window staying
/// responsive), and connects once, as at every start. Called once by the main
/// window's constructor, after its timer has started. GUI thread.
void bindQueueCommands(MainWindow& window);

}  // namespace vantorel
