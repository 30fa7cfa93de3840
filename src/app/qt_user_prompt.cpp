/*
 * Implements the prompt interface with Qt message boxes. Each public method builds its text from
 * the string table, plus optional UTF-8 detail, and runs the box through onGuiThread. On the GUI
 * thread onGuiThread calls the box directly; from a worker it blocks on a blocking queued
 * invocation until the box returns. showBox relabels Ok and Cancel with texts from the table and
 * turns the pressed button into a bool.
 */
#include "qt_user_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "util/string_table.h"

namespace vantorel {
namespace {

constexpr int kTextOk = 4005;
constexpr int kTextCancel = 4006;

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString caption(int captionId) {
    // A caption id of 0 skips the table lookup and uses the program name.
    return captionId != 0 ? QString::fromStdString(LoadText(captionId)) : QStringLiteral("Vantorel");
}

/// Runs `f` on the GUI thread and returns its result; from another thread the
/// caller blocks until it has run. Without an application object nothing is shown.
template <typename F>
auto onGuiThread(F f) -> decltype(f()) {
    using Result = decltype(f());
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        // Without an application object no box is shown, and a default Result comes back: false
        // for the Ask methods.
        return Result{};
    }
    if (QThread::currentThread() == app->thread()) {
        return f();
    }
    // The lambda captures `result` by reference; this is sound because BlockingQueuedConnection
    // keeps this frame waiting until f has run and written it.
    Result result{};
    QMetaObject::invokeMethod(
        app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

/// A modal box; true when `accept` was pressed.
bool showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons, QMessageBox::StandardButton accept) {
    QMessageBox box(icon, title, text, buttons, parent);
    // The buttons exist only if they are in `buttons`, so Yes/No boxes keep Qt's own labels.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setText(QString::fromStdString(LoadText(kTextOk)));
    }
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) {
        cancel->setText(QString::fromStdString(LoadText(kTextCancel)));
    }
    // exec returns the standard button that closed the box, and only a match with `accept` counts
    // as true.
    return box.exec() == accept;
}

}  // namespace

QtUserPrompt::QtUserPrompt(QWidget* parent) : m_parent(parent) {}

void QtUserPrompt::Message(int id, std::string_view detail) {
    QString text = QString::fromStdString(LoadText(id));
    // The detail follows a single space. For example, the table text "Cannot open" with detail
    // "a.plt" becomes "Cannot open a.plt".
    if (!detail.empty()) {
        text += QLatin1Char(' ') + fromUtf8(detail);
    }
    onGuiThread([&] {
        return showBox(m_parent, QMessageBox::Warning, caption(0), text, QMessageBox::Ok, QMessageBox::Ok);
    });
}

void QtUserPrompt::MessageText(std::string_view text) {
    const QString t = fromUtf8(text);
    onGuiThread([&] {
        return showBox(m_parent, QMessageBox::Warning, caption(0), t, QMessageBox::Ok, QMessageBox::Ok);
    });
}

bool QtUserPrompt::AskOkCancel(int textId, int captionId) {
    return onGuiThread([&] {
        return showBox(m_parent, QMessageBox::Warning, caption(captionId),
                       QString::fromStdString(LoadText(textId)), QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Ok);
    });
}

bool QtUserPrompt::AskYesNo(int textId, int captionId) {
    return onGuiThread([&] {
        return showBox(m_parent, QMessageBox::Question, caption(captionId),
                       QString::fromStdString(LoadText(textId)), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::Yes);
    });
}

}  // namespace vantorel
