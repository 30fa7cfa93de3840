#pragma once
// Loads run on a worker thread, one at a time; the result comes back on the GUI thread.

#include <QObject>
#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "plot/plot_loader.h"
#include "plot/plot_state.h"

namespace vantorel {

/// What a load gives back: how it ended and, when it is `Loaded`, the plot (with the
/// selection array sized to it) and the file it came from.
struct LoadOutcome {
    PlotLoadStatus status = PlotLoadStatus::OpenFailed;
    CPlotData plot;
    std::filesystem::path file;
    std::string error;  ///< set when the load function failed with an exception
};

/// Runs a load function on a worker thread of its own. A second `start` while one
/// runs is refused (returns false), so two loads never race for the plot. The load
/// function must touch only what it was given (its own copies): the GUI keeps
/// working meanwhile. `done` runs on the GUI thread after the worker finished.
/// Destroying the runner waits for a running load and drops its result.
class LoadRunner final : public QObject {
    Q_OBJECT

public:
    using LoadFunction = std::function<LoadOutcome()>;
    using DoneFunction = std::function<void(LoadOutcome)>;

    explicit LoadRunner(QObject* parent = nullptr);
    ~LoadRunner() override;

    /// Starts `load` (worker) and later `done` (GUI thread). `label` names the load in
    /// the progress display. False, and nothing started, while a load runs.
    bool start(const QString& label, LoadFunction load, DoneFunction done);
    bool busy() const { return m_busy; }
    const QString& label() const { return m_label; }

signals:
    /// A load started (the window shows its progress).
    void started(const QString& label);
    /// The load ended and its `done` ran.
    void finished();

private:
    std::thread m_worker;
    bool m_busy = false;  ///< GUI thread only
    QString m_label;
};

}  // namespace vantorel
