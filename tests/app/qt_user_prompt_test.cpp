// Guards the GUI's message boxes: the text of the id in the interface language, the answer, and calls from
// worker threads.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "qt_user_prompt.h"
#include "util/string_table.h"

namespace vantorel {

/// Answers every message box that appears by pressing `button`, noting the last
/// box's text, title and Ok text and the thread it runs on.
class BoxAnswerer : public QObject {
    Q_OBJECT

public:
    // The timer is created on the constructing thread, the test's GUI thread, so its slot runs
    // only while that thread's event loop turns, such as inside a prompt's modal loop. Each tick
    // looks only at the current active modal widget.
    explicit BoxAnswerer(QMessageBox::StandardButton button) : m_button(button) {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick with no modal box, or with one not yet visible, does nothing. So the timer
            // can keep firing before, between and after prompts.
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            text = box->text();
            title = box->windowTitle();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                okText = ok->text();
            }
            onGuiThread = QThread::currentThread() == qApp->thread();
            // The click below closes the box, so the next tick finds no visible box. This is how
            // one box adds exactly one to `shown`.
            ++shown;
            // A box without that button (a plain message) is closed with Ok.
            QAbstractButton* button = box->button(m_button);
            (button != nullptr ? button : box->button(QMessageBox::Ok))->click();
        });
        // The timer starts at construction, so each test builds the answerer before the prompt
        // call that blocks. The 5 ms interval keeps each wait for a box short.
        m_poll.start(5);
    }

    // Each box overwrites these fields. After several boxes they describe the last one, while
    // `shown` counts all of them.
    QString text;
    QString title;
    QString okText;
    bool onGuiThread = false;
    int shown = 0;

private:
    QMessageBox::StandardButton m_button;
    QTimer m_poll;
};

class QtUserPromptTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs cleanup after every test function. The interface language is reset here so that one
    // test's choice does not carry into the next.
    void cleanup() { SetInterfaceLanguage(Language::Chinese); }

    void messageShowsTheTextOfTheId() {
        SetInterfaceLanguage(Language::English);
        BoxAnswerer answerer(QMessageBox::Ok);
        QtUserPrompt prompt;
        // Message returns only after the answerer has clicked Ok, so the checks below see a box
        // that has already been closed.
        prompt.Message(4094);
        QCOMPARE(answerer.shown, 1);
        QCOMPARE(answerer.text, QStringLiteral("Automatic drawing folder creation failed!"));
        QCOMPARE(answerer.title, QStringLiteral("Vantorel"));
        QCOMPARE(answerer.okText, QStringLiteral("Ok"));
    }

    void messageWithDetailInChinese() {
        SetInterfaceLanguage(Language::Chinese);
        BoxAnswerer answerer(QMessageBox::Ok);
        QtUserPrompt prompt;
        // The detail is expected after the id's Chinese text, separated by one space, as the
        // comparison below shows.
        prompt.Message(4096, "/srv/plots/a.plt");
        QCOMPARE(answerer.text, QStringLiteral("已成功保存到 /srv/plots/a.plt"));
        QCOMPARE(answerer.okText, QStringLiteral("确定"));
    }

    // Each row gives the kind of question, the button the answerer presses and the bool the prompt
    // must return. Yes and Ok should give true; No and Cancel should give false.
    void questionsReturnTheAnswer_data() {
        QTest::addColumn<bool>("yesNo");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("expected");
        QTest::newRow("yes") << true << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << true << int(QMessageBox::No) << false;
        QTest::newRow("ok") << false << int(QMessageBox::Ok) << true;
        QTest::newRow("cancel") << false << int(QMessageBox::Cancel) << false;
    }

    void questionsReturnTheAnswer() {
        QFETCH(bool, yesNo);
        QFETCH(int, button);
        QFETCH(bool, expected);
        SetInterfaceLanguage(Language::English);
        BoxAnswerer answerer(static_cast<QMessageBox::StandardButton>(button));
        QtUserPrompt prompt;
        // The Ok/Cancel box is expected to show the delete question as its text and "Tips" as its
        // title. The Yes/No box's title is not checked.
        const bool answer = yesNo ? prompt.AskYesNo(4095) : prompt.AskOkCancel(4160, 4161);
        QCOMPARE(answer, expected);
        QCOMPARE(answerer.text, yesNo ? QStringLiteral("File already exist,replace it or not?")
                                      : QStringLiteral("Are you sure you want to delete it?"));
        if (!yesNo) {
            QCOMPARE(answerer.title, QStringLiteral("Tips"));
        }
    }

    void workerThreadCallsRunOnTheGuiThread() {
        SetInterfaceLanguage(Language::English);
        BoxAnswerer answerer(QMessageBox::Yes);
        QtUserPrompt prompt;
        // `answer` is written by the worker, and this thread reads it only after seeing `done` and
        // joining.
        std::atomic<bool> done{false};
        bool answer = false;
        std::thread worker([&] {
            answer = prompt.AskYesNo(4095);
            prompt.Message(4090);
            done.store(true, std::memory_order_release);
        });
        // The wait processes events on this thread the whole time. The answerer's timer needs
        // those events to click both boxes. The join comes only after the worker has finished.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(std::memory_order_acquire), 5000);
        worker.join();
        QVERIFY(answer);
        // The worker showed two boxes, the question and then the message. `text` therefore holds
        // the message's text.
        QCOMPARE(answerer.shown, 2);
        QVERIFY(answerer.onGuiThread);
        QCOMPARE(answerer.text, QStringLiteral("File opening failed!"));
    }
};

}  // namespace vantorel

QTEST_MAIN(vantorel::QtUserPromptTest)
#include "qt_user_prompt_test.moc"
