// Guards the main window's commands: Open on a worker (progress, one load at a time, bad files), Save with
// its overwrite question, the folder commands, Edit and Cancel, the language restart, the remembered layout,
// the status pane and a dropped file.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app_test_support.h"
#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "commands/file_commands.h"
#include "commands/load_runner.h"
#include "main_window.h"
#include "settings/ini.h"
#include "support/temp_dir.h"
#include "util/string_table.h"
#include "view/plot_view.h"

namespace vantorel {

class MainWindowCommandsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // home and prompt are declared before window, so both exist when the window is built; the
        // window keeps its files in home's folder, as the layout test shows with
        // VantorelWindow.ini.
        Fixture() : window(GetExeDir(), prompt) {
            window.resize(900, 600);
            // Both hooks capture this, so a Fixture must stay where it was built; the file hook
            // records every filter and returns chosenFile, the folder hook returns chosenFolder,
            // and an empty folder acts as a cancel.
            setFileDialogs(window,
                           {[this](QWidget*, const QString&, const QString& filter) {
                                filters << filter;
                                return chosenFile;
                            },
                            [this](QWidget*, const QString&, const QString&) { return chosenFolder; }});
        }
        bool open(const std::filesystem::path& file) {
            chosenFile = QString::fromStdString(file.string());
            // The spy exists before the trigger, so the finished signal of a fast load cannot be
            // missed.
            QSignalSpy done(&window.loadRunner(), &LoadRunner::finished);
            // false means Open was refused; otherwise the result is whether finished came within
            // 10 s.
            if (!window.commands().trigger(cmd::kOpen)) {
                return false;
            }
            return done.wait(10000);
        }
        test::TempProgramFolder home;
        test::RecordingPrompt prompt;
        MainWindow window;
        QString chosenFile;
        QString chosenFolder;
        QStringList filters;
    };

private slots:
    // Each test runs with English interface texts and sets Chinese again afterwards.
    void init() { SetInterfaceLanguage(Language::English); }
    void cleanup() { SetInterfaceLanguage(Language::Chinese); }

    void openLoadsOnAWorkerAndFits() {
        Fixture f;
        const auto file = f.home.WriteFile("a.plt", "IN;SP3;PU0,0;PD40000,0,40000,20000;PU;");
        QSignalSpy changed(&f.window, &MainWindow::plotChanged);
        QVERIFY(f.open(file));
        // The first file dialog's filter lists *.plt.
        QVERIFY(f.filters.at(0).contains(QStringLiteral("*.plt")));
        QVERIFY(f.window.editFlags().m_bHaveFile);
        QVERIFY(!f.window.editFlags().m_bEditMode);
        QCOMPARE(f.window.editFlags().ActiveMode(), EditMode::Select);
        // One pen-down path gives one polyline, and loading also selects it.
        QCOMPARE(f.window.plotState().g_CurPlot.m_List.size(), 1u);
        QCOMPARE(f.window.plotState().g_pSelIndex.size(), 1u);
        QCOMPARE(f.window.currentFile(), file);
        QVERIFY(changed.count() >= 1);
        // 40000 by 20000 units is 1000 by 500 mm at 40 units per mm, so fitting it into a 900 px
        // window needs a zoom below 1.
        QVERIFY(f.window.plotView()->viewGeometry().g_dZoomX < 1.0);  // 1 m into 900 px
        QVERIFY(f.window.commands().action(cmd::kSave)->isEnabled());
        QVERIFY(f.window.commands().action(cmd::kEdit)->isEnabled());
        f.window.refreshStatus();
        // The file pane shows the name with length and width in millimetres.
        QVERIFY(f.window.filePaneText().contains(QStringLiteral("a.plt(1000mm * 500mm)")));
    }

    void aFileThatCannotBeOpenedLeavesNoPlot() {
        Fixture f;
        QVERIFY(f.open(f.home.path() / "missing.plt"));
        // The failed load reaches the prompt as exactly one 4090.
        QCOMPARE(f.prompt.messages(), std::vector<int>{4090});
        QVERIFY(!f.window.editFlags().m_bHaveFile);
        QVERIFY(f.window.plotState().g_CurPlot.m_List.empty());
        QVERIFY(!f.window.commands().action(cmd::kSave)->isEnabled());
    }

    void aSecondOpenDuringALoadIsRefused() {
        Fixture f;
        std::atomic<bool> release{false};
        // The runner is started directly, with a worker that spins until release is set and an
        // empty done.
        QVERIFY(f.window.loadRunner().start(QStringLiteral("slow"),
                                            [&] {
                                                while (!release.load()) {
                                                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                                }
                                                return LoadOutcome{};
                                            },
                                            {}));
        // Action states change only on refresh, so this call comes before isEnabled is read.
        f.window.refreshCommands();
        QVERIFY(!f.window.commands().action(cmd::kOpen)->isEnabled());
        // While the runner is busy, the pane shows the running load's label.
        QVERIFY(f.window.filePaneText().contains(QStringLiteral("slow")));
        // A drop or a direct open is refused with a message, nothing queued or raced.
        QVERIFY(!f.window.openFile(f.home.WriteFile("b.plt", "SP1;PD10,10;")));
        // openFile returns false and reports the refusal as 5103.
        QCOMPARE(f.prompt.messages(), std::vector<int>{5103});
        QSignalSpy done(&f.window.loadRunner(), &LoadRunner::finished);
        // Released only after the spy exists, so finished cannot be missed.
        release = true;
        QVERIFY(done.wait(5000));
        QVERIFY(f.window.commands().action(cmd::kOpen)->isEnabled());
    }

    void aLoadThatFailsHandsBackAnErrorAndNoPlot() {
        LoadRunner runner;
        QSignalSpy done(&runner, &LoadRunner::finished);
        std::optional<LoadOutcome> outcome;
        QThread* doneThread = nullptr;
        // A throwing worker still finishes: the exception text becomes outcome.error and the plot
        // stays empty.
        QVERIFY(runner.start(
            QStringLiteral("broken"), []() -> LoadOutcome { throw std::runtime_error("out of memory"); },
            [&](LoadOutcome o) {
                doneThread = QThread::currentThread();
                outcome = std::move(o);
            }));
        // A second start while the first runs returns false and is not queued.
        QVERIFY(!runner.start(QStringLiteral("second"), [] { return LoadOutcome{}; }, {}));
        QVERIFY(done.wait(5000));
        QCOMPARE(doneThread, QThread::currentThread());
        QVERIFY(outcome.has_value());
        QCOMPARE(outcome->error, std::string("out of memory"));
        QVERIFY(outcome->plot.m_List.empty());
        QVERIFY(outcome->status != PlotLoadStatus::Loaded);
        // Once finished, busy() is false and a new load may start.
        QVERIFY(!runner.busy());
    }

    void saveAsksBeforeReplacing_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("new file") << false << true << true;
        QTest::newRow("existing, yes") << true << true << true;
        QTest::newRow("existing, no") << true << false << false;
    }

    void saveAsksBeforeReplacing() {
        QFETCH(bool, exists);
        QFETCH(bool, answer);
        QFETCH(bool, replaced);
        Fixture f;
        QVERIFY(f.open(f.home.WriteFile("piece.plt", "IN;SP4;PU0,0;PD400,0,400,400;")));
        // The save goes into the save folder under the loaded file's name.
        const auto target = std::filesystem::path(f.window.params().g_strSavePath) / "piece.plt";
        if (exists) {
            // The save folder is SaveFolder inside the program folder; "old" marks a file that was
            // not replaced.
            f.home.WriteFile("SaveFolder/piece.plt", "old");
        }
        f.prompt.answer = answer;
        QVERIFY(f.window.commands().trigger(cmd::kSave));
        const std::string content = test::ReadFileBytes(target);
        QCOMPARE(content == "old", !replaced);
        if (replaced) {
            // The written file wraps the loaded path between IN;DF;SP0;PU0,0; and a closing SP0;,
            // keeping pen 4.
            QCOMPARE(content, std::string("IN;DF;SP0;PU0,0;SP4;PU0,0;PD400,0,400,400;SP0;"));
            // A successful write ends with message 4096.
            QCOMPARE(f.prompt.messages().back(), 4096);
        }
        // A question is asked only when the target already exists.
        QCOMPARE(f.prompt.questions().size(), exists ? 1u : 0u);
    }

    void folderCommandsStoreTheChosenFolder_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("key");
        QTest::newRow("save folder") << cmd::kSavePathFolder << QStringLiteral("g_strSavePath");
        QTest::newRow("automatic drawing folder") << cmd::kAutoDrawFolder << QStringLiteral("g_strAutoPath");
    }

    void folderCommandsStoreTheChosenFolder() {
        QFETCH(int, command);
        QFETCH(QString, key);
        Fixture f;
        const auto chosen = f.home.path() / "chosen";
        std::filesystem::create_directories(chosen);
        QSignalSpy changed(&f.window, &MainWindow::settingsChanged);
        // An empty folder answer acts as a cancel: trigger still returns true, but nothing is
        // stored and settingsChanged is not sent.
        f.chosenFolder.clear();
        QVERIFY(f.window.commands().trigger(command));
        QCOMPARE(changed.count(), 0);  // cancelled: nothing stored
        f.chosenFolder = QString::fromStdString(chosen.string());
        QVERIFY(f.window.commands().trigger(command));
        QCOMPARE(changed.count(), 1);
        CIni ini(f.window.paths().g_strParaFile);
        // The folder is written under section SavePath with this row's key.
        QCOMPARE(QString::fromStdString(ini.GetString("SavePath", key.toStdString())),
                 QString::fromStdString(chosen.string()));
    }

    void editAndCancelSwitchEditMode() {
        Fixture f;
        // Without a plot, Edit is refused.
        QVERIFY(!f.window.commands().trigger(cmd::kEdit));  // no plot yet
        QVERIFY(f.open(f.home.WriteFile("a.plt", "SP3;PD400,400;")));
        // Select stays disabled until edit mode is on.
        QVERIFY(!f.window.commands().action(cmd::kSelect)->isEnabled());
        QVERIFY(f.window.commands().trigger(cmd::kEdit));
        QVERIFY(f.window.editFlags().m_bEditMode);
        QVERIFY(!f.window.commands().action(cmd::kEdit)->isEnabled());
        QVERIFY(f.window.commands().action(cmd::kSelect)->isEnabled());
        // Entering edit mode enables and checks Select and disables Edit.
        QVERIFY(f.window.commands().action(cmd::kSelect)->isChecked());
        QVERIFY(f.window.commands().trigger(cmd::kCancelEdit));
        QVERIFY(!f.window.editFlags().m_bEditMode);
        QVERIFY(f.window.commands().action(cmd::kEdit)->isEnabled());
        // Opening a file ends edit mode.
        QVERIFY(f.window.commands().trigger(cmd::kEdit));
        QVERIFY(f.open(f.home.WriteFile("b.plt", "SP3;PD800,400;")));
        // A new Open ends edit mode.
        QVERIFY(!f.window.editFlags().m_bEditMode);
    }

    void languageSwitchSavesAndRestartsTheSameProgram() {
        Fixture f;
        std::vector<RestartRequest> launched;
        // The launcher records the request instead of starting a process, and reports success.
        f.window.setRestartLauncher([&](const RestartRequest& r) {
            launched.push_back(r);
            return true;
        });
        f.window.show();
        QVERIFY(f.window.commands().action(cmd::kChinese)->isChecked());
        // Choosing the language already in use returns true but saves nothing and leaves no
        // restart pending.
        QVERIFY(f.window.commands().trigger(cmd::kChinese));  // in use already: nothing
        QVERIFY(!f.window.restartPending());
        QVERIFY(f.window.commands().trigger(cmd::kEnglish));
        // English is stored as 1 in the parameter file before the restart.
        QCOMPARE(LoadLanguage(f.window.paths().g_strParaFile), 1);
        QVERIFY(f.window.commands().action(cmd::kEnglish)->isChecked());
        // The close comes on a later event, so the test waits for the window to hide.
        QTRY_VERIFY(!f.window.isVisible());
        QCOMPARE(launched.size(), 1u);
        QCOMPARE(launched[0].program, QCoreApplication::applicationFilePath());
        // The restart reuses this program and its arguments without the program name, and passes
        // home's folder as VANTOREL_HOME.
        QCOMPARE(launched[0].arguments, QCoreApplication::arguments().mid(1));
        QCOMPARE(launched[0].environment.value(QStringLiteral("VANTOREL_HOME")),
                 QString::fromStdString(f.home.path().string()));
    }

    void aRefusedCloseKeepsTheWindowAndDoesNotRestart() {
        Fixture f;
        int launched = 0;
        // Counts launches and always reports success.
        f.window.setRestartLauncher([&](const RestartRequest&) { return ++launched > 0; });
        bool allow = false;
        // A guard that returns false refuses every close until allow is set.
        f.window.setCloseGuard([&] { return allow; });
        f.window.show();
        QVERIFY(f.window.commands().trigger(cmd::kEnglish));
        QCoreApplication::processEvents();  // the queued close
        QVERIFY(f.window.isVisible());
        // A refused close leaves no restart pending.
        QVERIFY(!f.window.restartPending());
        QCOMPARE(LoadLanguage(f.window.paths().g_strParaFile), 1);  // saved for the next start
        allow = true;
        // Once allowed, the window closes but nothing is launched, because the refused close
        // dropped the restart.
        QVERIFY(f.window.close());
        QCOMPARE(launched, 0);
    }

    void aLanguageThatCannotBeSavedDoesNotRestart() {
        Fixture f;
        // A folder at the parameter file's path makes saving the language fail.
        std::filesystem::create_directories(f.window.paths().g_strParaFile);  // a folder in the way
        int launched = 0;
        f.window.setRestartLauncher([&](const RestartRequest&) { return ++launched > 0; });
        QVERIFY(f.window.commands().trigger(cmd::kEnglish));
        // The failure shows 5104, the language stays 0 and nothing is launched.
        QCOMPARE(f.prompt.messages(), std::vector<int>{5104});
        QVERIFY(!f.window.restartPending());
        QCOMPARE(f.window.params().g_nLanguage, 0);
        QCOMPARE(launched, 0);
    }

    void sizeAndDocksAreRemembered() {
        test::TempProgramFolder home;
        test::RecordingPrompt prompt;
        {
            // Closing inside the scope writes the layout file before the second window is built.
            MainWindow first(GetExeDir(), prompt);
            first.resize(1000, 700);
            first.show();
            first.rightDock()->hide();
            first.close();
        }
        QVERIFY(std::filesystem::exists(home.path() / "VantorelWindow.ini"));
        MainWindow second(GetExeDir(), prompt);
        second.show();
        // The second window, on the same home, restores the size and the hidden dock.
        QCOMPARE(second.size(), QSize(1000, 700));
        QVERIFY(second.rightDock()->isHidden());
    }

    void theRightPaneIsThereForTheFilePanel() {
        Fixture f;
        QDockWidget* dock = f.window.rightDock();
        QCOMPARE(f.window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        QVERIFY(dock->widget() != nullptr);
        // The right dock's widget is at least 300 px wide, while the progress pane is 200 px.
        QVERIFY(dock->widget()->minimumWidth() >= 300);
        QCOMPARE(f.window.progressPane()->width(), 200);
    }

    void aDroppedFileOpensLikeOpen() {
        Fixture f;
        const auto file = f.home.WriteFile("dropped.plt", "SP5;PU0,0;PD400,400;");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        // Qt delivers a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Only an accepted enter event lets the drop be delivered.
        QCoreApplication::sendEvent(&f.window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QSignalSpy done(&f.window.loadRunner(), &LoadRunner::finished);
        // A drop loads through the runner like Open, so the test waits for finished.
        QCoreApplication::sendEvent(&f.window, &drop);
        QVERIFY(done.wait(5000));
        QCOMPARE(f.window.currentFile(), file);
        QVERIFY(f.window.editFlags().m_bHaveFile);
    }

    void closingDuringALoadWaitsForIt() {
        test::TempProgramFolder home;
        std::string hpgl = "IN;SP3;PU0,0;PD";
        // 300000 points make the read long enough that the runner is still busy when the window is
        // destroyed.
        for (int i = 0; i < 300000; ++i) {
            hpgl += std::to_string(i) + "," + std::to_string(i % 977) + ",";
        }
        hpgl += "0,0;";
        const auto file = home.WriteFile("big.plt", hpgl);
        test::RecordingPrompt prompt;
        {
            MainWindow window(GetExeDir(), prompt);
            QVERIFY(window.openFile(file));
            QVERIFY(window.loadRunner().busy());
        }  // the window goes while its worker still reads
        // Destroying the window in the middle of a load shows no message.
        QVERIFY(prompt.messages().empty());
    }

    void aFileNamedOnTheCommandLineOpens() {
        Fixture f;
        // With only the program name there is nothing to open, so it returns false.
        QVERIFY(!f.window.openFromArguments({QStringLiteral("vantorel")}));
        const auto file = f.home.WriteFile("named.plt", "SP3;PU0,0;PD800,400;");
        QSignalSpy done(&f.window.loadRunner(), &LoadRunner::finished);
        // The second argument is opened through the runner, like Open.
        QVERIFY(
            f.window.openFromArguments({QStringLiteral("vantorel"), QString::fromStdString(file.string())}));
        QVERIFY(done.wait(5000));
        QCOMPARE(f.window.currentFile(), file);
        QCOMPARE(f.window.plotState().g_CurPlot.m_List.size(), 1u);
    }

    void loadPlotIntoEditorActsAsAFinishedLoad() {
        Fixture f;
        CPlotData plot;
        plot.m_List.push_back(test::PathOf(3, {{0, 0}, {400, 400}}));
        plot.m_List.push_back(test::PathOf(3, {{0, 400}, {400, 0}}));
        // Every undo-selection slot is set to 3 so that the reset to 0 can be seen.
        f.window.plotState().g_nUndoSel.fill(3);
        QSignalSpy changed(&f.window, &MainWindow::plotChanged);
        // Loads an in-memory plot as a finished load would; the given path need not exist.
        f.window.loadPlotIntoEditor(plot, "/queue/copy.plt");
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.window.editFlags().m_bHaveFile);
        // Both paths get an index entry, yet none counts as selected.
        QCOMPARE(f.window.plotState().g_pSelIndex.size(), 2u);
        QCOMPARE(f.window.plotState().g_nSelCount, 0);
        QCOMPARE(f.window.plotState().g_nUndoSel[4], 0);
        QCOMPARE(f.window.currentFile(), std::filesystem::path("/queue/copy.plt"));
    }
};

}  // namespace vantorel

QTEST_MAIN(vantorel::MainWindowCommandsTest)
#include "main_window_commands_test.moc"
