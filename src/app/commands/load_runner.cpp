#include "commands/load_runner.h"

#include <QMetaObject>
#include <exception>
#include <memory>

namespace vantorel {

LoadRunner::LoadRunner(QObject* parent) : QObject(parent) {}

LoadRunner::~LoadRunner() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool LoadRunner::start(const QString& label, LoadFunction load, DoneFunction done) {
    if (m_busy) {
        return false;
    }
    if (m_worker.joinable()) {
        m_worker.join();  // the last worker has already handed back its result
    }
    m_busy = true;
    m_label = label;
    emit started(label);
    m_worker = std::thread([this, load = std::move(load), done = std::move(done)]() mutable {
        auto outcome = std::make_shared<LoadOutcome>();
        try {
            *outcome = load();
        } catch (const std::exception& e) {
            // Out of memory on a huge file, for example: the plot is dropped, never half kept.
            outcome = std::make_shared<LoadOutcome>();
            outcome->error = e.what();
        }
        // Queued to the GUI thread; dropped if the runner is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, outcome, done = std::move(done)] {
                m_busy = false;
                if (done) {
                    done(std::move(*outcome));
                }
                emit finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

}  // namespace vantorel
