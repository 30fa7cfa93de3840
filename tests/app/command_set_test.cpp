// Guards the command set: menus and tool bars built from the one table in both languages, icons on every
// button, handlers bound by id, unbound commands disabled, the update rules and the mode rule applied.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <set>

#include "commands/command_ids.h"
#include "commands/command_set.h"
#include "commands/command_table.h"
#include "util/string_table.h"

namespace vantorel {

// Each private slot runs as one test. cleanup runs after each and resets the interface language to
// Chinese, so a test that chose English does not carry it into the next.
class CommandSetTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // The language is set before the command set is built, because the menu and action texts
        // checked later depend on it.
        explicit Fixture(Language language) {
            SetInterfaceLanguage(language);
            // The context callback returns a copy of the fixture's context at each call, so a test
            // changes f.context and then calls refresh or trigger for the rules to see it. The
            // mode callback applies ApplyModeCommand to the same flags.
            set = new CommandSet(
                &window, [this] { return context; }, [this](int id) { ApplyModeCommand(context.flags, id); });
            // The tool bars are children of the window and are destroyed with it, so the raw
            // pointers need no delete.
            mainBar = new QToolBar(&window);
            editBar = new QToolBar(&window);
            set->build(window.menuBar(), mainBar, editBar);
        }
        QMainWindow window;
        CommandContext context;
        CommandSet* set = nullptr;
        QToolBar* mainBar = nullptr;
        QToolBar* editBar = nullptr;
    };

    // Returns the top-level menu texts in menu bar order, with the '&' mnemonics included.
    static QStringList MenuTitles(QMenuBar* bar) {
        QStringList titles;
        for (QAction* a : bar->actions()) {
            titles << a->text();
        }
        return titles;
    }

private slots:
    void cleanup() { SetInterfaceLanguage(Language::Chinese); }

    // Each command row needs a unique id and non-empty text in both languages. Every tool bar
    // layout entry must be either 0 for a separator or a known command.
    void tableHasUniqueIdsAndTexts() {
        std::set<int> ids;
        for (const CommandRow& row : CommandTable()) {
            QVERIFY2(ids.insert(row.id).second, qPrintable(QString::number(row.id)));
            QVERIFY2(!LoadText(row.stringId, Language::English).empty(), qPrintable(QString::number(row.id)));
            QVERIFY2(!LoadText(row.stringId, Language::Chinese).empty(), qPrintable(QString::number(row.id)));
        }
        for (int id : MainToolBarLayout()) {
            QVERIFY(id == 0 || FindCommand(id) != nullptr);
        }
        for (int id : EditToolBarLayout()) {
            QVERIFY(id == 0 || FindCommand(id) != nullptr);
        }
    }

    // The language column holds the stored setting value, 1 English and 0 Chinese, which the test
    // casts to Language.
    void menusInBothLanguages_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("openText");
        QTest::newRow("English") << 1 << QStringList{"&File",       "&Control",  "&Edit", "Co&mmunication",
                                                     "&Parameters", "&Language", "&Help"}
                                 << QStringLiteral("Open");
        QTest::newRow("Chinese") << 0 << QStringList{"文件(&F)", "控制(&C)", "编辑(&E)", "通讯(&M)",
                                                     "参数(&P)", "语言(&L)", "帮助(&H)"}
                                 << QStringLiteral("打开");
    }

    void menusInBothLanguages() {
        QFETCH(int, language);
        QFETCH(QStringList, titles);
        QFETCH(QString, openText);
        Fixture f(static_cast<Language>(language));
        QCOMPARE(MenuTitles(f.window.menuBar()), titles);
        QCOMPARE(f.set->action(cmd::kOpen)->text(), openText);
        // Every menu row is in its menu; the communication sub-menu holds USB and LAN.
        QMenu* communication = f.window.menuBar()->actions().at(3)->menu();
        QMenu* linkKind = nullptr;
        // Takes the last action of that menu that carries a sub-menu.
        for (QAction* a : communication->actions()) {
            if (a->menu() != nullptr) {
                linkKind = a->menu();
            }
        }
        QVERIFY(linkKind != nullptr);
        QCOMPARE(linkKind->actions().size(), 2);
        QCOMPARE(linkKind->actions().at(0), f.set->action(cmd::kUsb));
    }

    void toolBarsFollowTheLayoutWithIconsAndTips() {
        Fixture f(Language::English);
        // Walks a bar against its layout position by position. A 0 must be a separator; any other
        // id must match the action's data. Each command needs an icon with at least one
        // non-transparent pixel at 24x24 and a tooltip without '&'.
        const auto check = [](QToolBar* bar, std::span<const int> layout) {
            const QList<QAction*> actions = bar->actions();
            QCOMPARE(actions.size(), static_cast<qsizetype>(layout.size()));
            for (std::size_t i = 0; i < layout.size(); ++i) {
                QAction* a = actions.at(static_cast<qsizetype>(i));
                if (layout[i] == 0) {
                    QVERIFY(a->isSeparator());
                    continue;
                }
                QCOMPARE(a->data().toInt(), layout[i]);
                QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
                const QImage image = a->icon().pixmap(24, 24).toImage();
                bool drawn = false;
                for (int y = 0; y < image.height() && !drawn; ++y) {
                    for (int x = 0; x < image.width() && !drawn; ++x) {
                        drawn = qAlpha(image.pixel(x, y)) != 0;
                    }
                }
                QVERIFY2(drawn, qPrintable(a->text()));
                QVERIFY(!a->toolTip().isEmpty());
                QVERIFY(!a->toolTip().contains(QLatin1Char('&')));
            }
            QCOMPARE(bar->iconSize(), QSize(24, 24));
        };
        check(f.mainBar, MainToolBarLayout());
        check(f.editBar, EditToolBarLayout());
    }

    void unboundCommandsShowDisabled() {
        Fixture f(Language::English);
        // A command without a handler starts disabled, binding enables it, and trigger on an
        // unbound id returns false.
        QVERIFY(!f.set->action(cmd::kOpen)->isEnabled());
        int runs = 0;
        f.set->bind(cmd::kOpen, [&] { ++runs; });
        QVERIFY(f.set->action(cmd::kOpen)->isEnabled());
        f.set->action(cmd::kOpen)->trigger();
        QCOMPARE(runs, 1);
        QVERIFY(!f.set->trigger(cmd::kStart));
    }

    void rulesDecideWhatIsEnabled() {
        Fixture f(Language::English);
        int saves = 0;
        f.set->bind(cmd::kSave, [&] { ++saves; });
        f.set->bind(cmd::kSelect, [] {});
        // Save is bound yet disabled until the context has a file. trigger also refuses while
        // disabled, so the handler count stays 0.
        QVERIFY(!f.set->action(cmd::kSave)->isEnabled());
        QVERIFY(!f.set->trigger(cmd::kSave));
        QCOMPARE(saves, 0);
        f.context.flags.m_bHaveFile = true;
        f.set->refresh();
        QVERIFY(f.set->action(cmd::kSave)->isEnabled());
        // Select stays disabled even with a file, as the context here sets only m_bHaveFile.
        QVERIFY(!f.set->action(cmd::kSelect)->isEnabled());
        QVERIFY(f.set->trigger(cmd::kSave));
        QCOMPARE(saves, 1);
    }

    void modeCommandsApplyTheModeRuleBeforeTheirHandler() {
        Fixture f(Language::English);
        f.context.flags.m_bHaveFile = true;
        f.context.flags.m_bEditMode = true;
        f.context.flags.SetMode(EditMode::Drag);
        bool sawFrameMode = false;
        // The handler records the flag at the moment it runs, which shows that the mode rule was
        // applied before it.
        f.set->bind(cmd::kFrameSelect, [&] { sawFrameMode = f.context.flags.m_bFrameSelectMode; });
        f.set->bind(cmd::kOpen, [] {});
        QVERIFY(f.set->trigger(cmd::kFrameSelect));
        QVERIFY(sawFrameMode);
        QCOMPARE(f.context.flags.ActiveMode(), EditMode::FrameSelect);
        QVERIFY(f.set->action(cmd::kFrameSelect)->isChecked());
        // Checked state follows the active mode, so switching to frame select unchecks drag.
        QVERIFY(!f.set->action(cmd::kDrag)->isChecked());
        // Open clears the modes itself once a file was chosen, not when its dialog opens.
        QVERIFY(f.set->trigger(cmd::kOpen));
        QCOMPARE(f.context.flags.ActiveMode(), EditMode::FrameSelect);
    }

    void languageItemsFollowTheSetting() {
        Fixture f(Language::English);
        f.set->bind(cmd::kChinese, [] {});
        f.set->bind(cmd::kEnglish, [] {});
        // g_nLanguage 1 is English; the Chinese item stays enabled so the user can switch back.
        f.context.g_nLanguage = 1;
        f.set->refresh();
        QVERIFY(f.set->action(cmd::kEnglish)->isChecked());
        QVERIFY(!f.set->action(cmd::kChinese)->isChecked());
        QVERIFY(f.set->action(cmd::kChinese)->isEnabled());
    }
};

}  // namespace vantorel

QTEST_MAIN(vantorel::CommandSetTest)
#include "command_set_test.moc"
