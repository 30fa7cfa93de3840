#pragma once
// Answering a modal dialog in a window test: the dialog runs its own event loop, so a
// timer in that loop finds it once it is open and acts on it.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <type_traits>

namespace vantorel::test {

/// Runs `act` once on the next modal dialog of type `T` (any dialog by default) as soon
/// as it is open.
template <typename T = QDialog>
void onNextDialog(std::type_identity_t<std::function<void(T*)>> act) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(10);
}

}  // namespace vantorel::test
