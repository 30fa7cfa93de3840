// Guards the start of the main window: title, settings loaded, working folders created in order, 4094 when
// the plot folder is blocked.
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <vector>

#include "main_window.h"
#include "settings/ini.h"
#include "status_text.h"
#include "support/temp_dir.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

/// Records the ids of the messages it is given.
class RecordingPrompt final : public IUserPrompt {
public:
    // Message stores only the id; MessageText has no id, so it stores -1, which lets one vector
    // show both numbered and free-text messages in the order they came.
    void Message(int id, std::string_view) override { messages.push_back(id); }
    void MessageText(std::string_view) override { messages.push_back(-1); }
    // Both questions always answer yes or OK and are not recorded, so any confirmation asked
    // during construction goes ahead without blocking the test.
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> messages;
};

}  // namespace

// Each private slot is one test case; the ones ending in _data supply the rows for the slot of the
// same name.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test and cleanup after it; the titles and pane texts compared below
    // are the English strings, and cleanup puts the language back to Chinese.
    void init() { SetInterfaceLanguage(Language::English); }
    void cleanup() { SetInterfaceLanguage(Language::Chinese); }

    // With no parameter file, the defaults must place the save and auto-draw folders under the
    // program folder, set machine type 0, create the three folders and start the status timer, all
    // without writing the file or showing a message.
    void startsWithoutParameterFile() {
        test::TempProgramFolder home;
        RecordingPrompt prompt;
        // The path comparisons below expect GetExeDir() to name the temporary folder that home
        // sets up.
        MainWindow window(GetExeDir(), prompt);
        QCOMPARE(window.windowTitle(), QStringLiteral("Vantorel V1.3.1"));
        QVERIFY(std::filesystem::is_directory(home.path() / "AutoDrawFolder"));
        QVERIFY(std::filesystem::is_directory(home.path() / "SaveFolder"));
        QVERIFY(std::filesystem::is_directory(home.path() / "plot"));
        QCOMPARE(window.params().g_strSavePath, (home.path() / "SaveFolder").string());
        QCOMPARE(window.params().g_strAutoPath, (home.path() / "AutoDrawFolder").string());
        QCOMPARE(window.params().g_nMachineType, 0);
        QCOMPARE(window.paths().g_strParaFile, home.path() / "VantorelPara.ini");
        QCOMPARE(window.sysLog().logFolder(), home.path() / "Logs");
        // Loading the defaults does not write them back: the parameter file is still absent
        // afterwards.
        QVERIFY(!std::filesystem::exists(home.path() / "VantorelPara.ini"));
        // An empty record means no message at all was shown, neither numbered nor free text.
        QVERIFY(prompt.messages.empty());
        QVERIFY(window.statusTimer().isActive());
        QCOMPARE(window.statusTimer().interval(), 1000);
    }

    // Settings written by SavePara, SavePaperType and SaveInkBoxes before the window exists must
    // come back through params(), including the large ink counts compared as a whole below.
    void loadsTheStoredSettings() {
        test::TempProgramFolder home;
        ParameterSet stored;
        stored.g_nMachineType = 8;
        stored.g_strSavePath = (home.path() / "mine").string();
        stored.PlotterYError = 1002.5;
        stored.PlotterXError = 998.5;
        stored.InkBox = {64000000000, 0, 5, 9007199254740992};
        const auto file = home.path() / "VantorelPara.ini";
        QVERIFY(SavePara(file, stored));
        QVERIFY(SavePaperType(file, 3, stored));
        QVERIFY(SaveInkBoxes(file, stored));
        RecordingPrompt prompt;
        MainWindow window(GetExeDir(), prompt);
        QCOMPARE(window.params().g_nMachineType, 8);
        QCOMPARE(window.params().g_strSavePath, stored.g_strSavePath);
        QVERIFY(!std::filesystem::exists(home.path() / "mine"));  // a stored folder is not created
        // Because a save path was stored, the default SaveFolder is not made either.
        QVERIFY(!std::filesystem::exists(home.path() / "SaveFolder"));
        QCOMPARE(window.params().PlotterYError, 1002.5);
        QCOMPARE(window.params().PlotterXError, 998.5);
        QVERIFY(window.params().InkBox == stored.InkBox);
    }

    // A regular file named plot where the folder should be makes that folder's creation fail; the
    // window must report it once and go on building.
    void reports4094WhenThePlotFolderIsBlocked() {
        test::TempProgramFolder home;
        home.WriteFile("plot", "a file in the way");
        RecordingPrompt prompt;
        MainWindow window(GetExeDir(), prompt);
        // Comparing the whole vector also proves that no other message, numbered or -1, was shown.
        QCOMPARE(prompt.messages, std::vector<int>{4094});
        // Creation goes on: the other folders and the timer are there.
        QVERIFY(std::filesystem::is_directory(home.path() / "SaveFolder"));
        QVERIFY(window.statusTimer().isActive());
        // The file in the way is left as it was: its bytes are unchanged.
        QCOMPARE(test::ReadFileBytes(home.path() / "plot"), std::string("a file in the way"));
    }

    void statusTimerRefreshesTheInkPane() {
        test::TempProgramFolder home;
        // Ink left in boxes 2 and 3: half and a quarter of a full box.
        ParameterSet ink;
        ink.InkBox = {0, 32000000000, 16000000000, 0};
        // The ink is written to the parameter file the window is about to load, so the pane can
        // read it from the stored settings.
        SaveInkBoxes(ProgramPaths::For(GetExeDir()).g_strParaFile, ink);
        RecordingPrompt prompt;
        MainWindow window(GetExeDir(), prompt);
        QSignalSpy ticks(&window.statusTimer(), &QTimer::timeout);
        // wait returns true once a timeout arrives within 2000 ms; with the 1000 ms interval at
        // least one tick is expected.
        QVERIFY(ticks.wait(2000));
        // The first tick, before any pane state is set, shows only the bare label followed by a
        // semicolon.
        QCOMPARE(window.inkPaneText(), QStringLiteral("Ink;"));
        // Link up, first index 1, two heads: the label counts from one and reads 2-3, and boxes 1
        // and 2 hold 32000000000 and 16000000000, which come out as 50% and 25%.
        window.setInkPaneState(InkPaneState{true, 1, 2});
        // refreshStatus is called directly, so the test need not wait for another tick.
        window.refreshStatus();
        QCOMPARE(window.inkPaneText(), QStringLiteral("Ink(2-3):50%  25%  "));
    }

    // Each row gives the link state, the zero-based first head, the head count and the expected
    // text; the percentages used are 10, 20, 30 and 40 for heads one to four.
    void inkPaneText_data() {
        QTest::addColumn<bool>("linkUp");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("link down") << false << 1 << 2 << QStringLiteral("Ink;");
        QTest::newRow("heads 2 and 3") << true << 1 << 2 << QStringLiteral("Ink(2-3):20%  30%  ");
        QTest::newRow("all four heads") << true << 0 << 4 << QStringLiteral("Ink(1-4):10%  20%  30%  40%  ");
        // First 3 and count 2: the label still reads 4-5, but only index 3 has a percentage, so
        // only 40% is listed.
        QTest::newRow("head past the last box") << true << 3 << 2 << QStringLiteral("Ink(4-5):40%  ");
        // A parameter block refused for its head numbers leaves no head in use: "(5-4):" meant nothing.
        QTest::newRow("no head in use") << true << 4 << 0 << QStringLiteral("Ink;");
    }

    // FormatInkPane is called without a window; each percentage is followed by two spaces,
    // including the last.
    void inkPaneText() {
        QFETCH(bool, linkUp);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const int percent[] = {10, 20, 30, 40};
        QCOMPARE(QString::fromStdString(FormatInkPane("Ink", InkPaneState{linkUp, first, count}, percent)),
                 expected);
    }
};

}  // namespace vantorel

// QTEST_MAIN creates the application object and runs every private slot, with init and cleanup
// around each one.
QTEST_MAIN(vantorel::MainWindowTest)
#include "main_window_test.moc"
