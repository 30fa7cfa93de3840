#pragma once
// The machine link of the program: the link state, the machine's parameter blocks,
// the USB backend and the link controller, with every link operation run on one
// worker thread of the service's own so that the interface thread never waits for
// the machine.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "link/device_para.h"
#include "link/link_config.h"
#include "link/link_controller.h"
#include "link/link_state.h"
#include "link/usb_backend.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "util/user_prompt.h"

namespace vantorel {

class QueuedPrompt;

/// The fields of the parameter set that link operations write: the link kind, the
/// print scales, the work mode and the automatic start that a parameter read or write
/// brings from the machine. Copies the ones in which `after` differs from `before`
/// into `target`, and returns how many it copied.
int CopyLinkWrittenFields(const ParameterSet& before, const ParameterSet& after, ParameterSet& target);

/// Owned by the main window; lives on the interface thread.
///
/// Threads: `run`, the commands and `params`-related calls on the interface thread.
/// The operations run one after the other on the worker, in the order they were
/// asked for. An operation works on the worker's copy of the parameter set, taken
/// from the window's at the moment it was asked for (with the link's own changes not
/// yet handed back); what it changes in the link-written fields comes back to the
/// window's parameter set before its `done` runs. Messages of an operation reach the
/// interface thread by queued calls, so the worker never waits for a message box.
/// The USB plug events and the panel texts also arrive by queued calls.
class LinkService final : public QObject {
    Q_OBJECT

public:
    /// The heads in use as the machine's parameter block gave them.
    struct Heads {
        int first = 0;  ///< F, 0-based
        int count = 0;  ///< N; 0 before the first block was read
    };

    /// `params` is the window's parameter set and `prompt` its message boxes (both
    /// must outlive the service). `usb` null: libusb. The link's own settings are
    /// read from the parameter file.
    LinkService(ParameterSet& params, const ProgramPaths& paths, IUserPrompt& prompt,
                std::unique_ptr<IUsbBackend> usb = nullptr, LinkTiming timing = {},
                QObject* parent = nullptr);
    /// Drops the operations that have not started, cuts the running one short by
    /// closing the link, and joins the worker.
    ~LinkService() override;
    LinkService(const LinkService&) = delete;
    LinkService& operator=(const LinkService&) = delete;

    /// Runs `work` on the worker thread, then `done` (may be empty) on `context`'s
    /// thread by a queued call; `done` is dropped when `context` is gone by then.
    /// Inside `work`, `workerParams()`, `workerDevice()` and `workerPrompt()` are the
    /// objects to use. Interface thread.
    void run(std::function<void(LinkController&)> work, QObject* context, std::function<void()> done);

    // --- the link commands (interface thread; each runs on the worker) ----------

    /// 32831, also at start-up and after a USB arrival: reconnect and read the
    /// machine's parameter block.
    void connectLink(std::function<void()> done = {});
    /// 32832.
    void disconnectLink(std::function<void()> done = {});
    /// 32833: switch to USB (only while on LAN with the link closed).
    void selectUsb(std::function<void()> done = {});
    /// 32834 after the network dialog: switch to LAN (only while on USB with the link
    /// closed).
    void selectLan(std::function<void()> done = {});

    // --- what the interface shows (any thread) -----------------------------------

    bool connected() const { return m_state.g_bConnected.load(std::memory_order_acquire); }
    /// The link kind as the last operation left it (the window's setting).
    LinkKind linkKind() const { return LinkKindForMode(m_kind.load(std::memory_order_acquire)); }
    Heads heads() const;
    /// A copy of the machine's parameter blocks as the last operation left them.
    DeviceParaState deviceSnapshot() const;
    /// The panel's texts: 2002 "USB" / 2003 "LAN" and 2000 "Connected" /
    /// 2001 "Disconnected".
    int kindTextId() const { return m_kindText.load(std::memory_order_acquire); }
    int stateTextId() const { return m_stateText.load(std::memory_order_acquire); }
    /// Operations asked for and not finished yet.
    int pending() const { return m_pending.load(std::memory_order_acquire); }

    // --- for the job runner (interface thread) ------------------------------------

    /// The link state the jobs talk through (its own members are thread-safe).
    LinkState& state() { return m_state; }
    /// The parameter blocks as of the last finished operation, kept on the interface
    /// thread (the job runner reads the heads and the knife from here).
    const DeviceParaState& device() const { return m_guiDevice; }
    const LinkConfig& config() const { return m_config; }

    // --- inside `work` only (worker thread) ----------------------------------------

    ParameterSet& workerParams() { return m_workerParams; }
    DeviceParaState& workerDevice() { return m_workerDevice; }
    /// Messages go to the interface thread without waiting. A question cannot be
    /// answered from the worker (the interface thread may be waiting for it): it is
    /// refused, as Cancel.
    IUserPrompt& workerPrompt();

signals:
    /// The panel's link kind text changed (string id).
    void linkKindTextChanged(int stringId);
    /// The panel's link state text changed (string id).
    void linkStateTextChanged(int stringId);
    /// An operation ended: the connection, the heads or the settings may differ.
    void linkChanged();

private:
    class StatusRelay;
    struct Task;

    void workerLoop();
    /// Worker: one operation with its snapshot.
    void runTask(Task& task);
    /// Interface thread: the end of an operation.
    void finishTask(std::uint64_t seq, const ParameterSet& before, const ParameterSet& after,
                    const DeviceParaState& device, QPointer<QObject> context, std::function<void()> done);
    /// USB event thread.
    void postUsbEvent(int event);

    ParameterSet& m_params;
    const LinkConfig m_config;
    LinkState m_state;
    std::unique_ptr<IUsbBackend> m_usb;
    std::unique_ptr<QueuedPrompt> m_workerPrompt;
    std::unique_ptr<StatusRelay> m_statusRelay;

    // Worker side.
    ParameterSet m_workerParams;
    DeviceParaState m_workerDevice;
    std::unique_ptr<LinkController> m_controller;
    /// Link-written changes of finished operations that the interface thread may not
    /// have merged yet: (sequence, before, after).
    struct Change {
        std::uint64_t seq;
        ParameterSet before;
        ParameterSet after;
    };
    std::vector<Change> m_unmerged;

    // Shared.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<Task>> m_tasks;
    bool m_closing = false;
    DeviceParaState m_published;
    std::atomic<int> m_pending{0};
    std::atomic<int> m_kind{0};
    std::atomic<int> m_kindText;
    std::atomic<int> m_stateText;

    // Interface side.
    std::uint64_t m_nextSeq = 0;
    std::uint64_t m_mergedSeq = 0;
    DeviceParaState m_guiDevice;

    std::thread m_worker;
};

}  // namespace vantorel
