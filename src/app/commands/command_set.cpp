/*
 * Turns each row of the command table into a QAction owned by the window, places those actions in
 * the menus and tool bars, and routes their triggers to handlers bound by id. The constructor
 * creates every action, and build() only arranges them, so build() relies on m_actions already
 * holding each id that the menu rows and tool bar layouts name. Construction, build, bind, trigger
 * and run all end in refresh(), or start with it in the case of trigger. refresh() reads the
 * current context and sets enabled and checked from CommandStateFor, disabling any id without a
 * handler.
 */
#include "commands/command_set.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "commands/command_ids.h"
#include "commands/command_table.h"
#include "commands/drawn_icons.h"
#include "edit/edit_flags.h"
#include "ui_text.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

// Null means no icon. A "drawn:" prefix picks a program-drawn icon by the rest of the name (mid(6)
// skips the six prefix characters). Any other string is loaded as a resource path, and the drawn
// "?" icon stands in when that load fails.
QIcon IconFor(const char* icon) {
    if (icon == nullptr) {
        return {};
    }
    const QString name = QString::fromLatin1(icon);
    if (name.startsWith(QLatin1String("drawn:"))) {
        return DrawnIcon(name.mid(6));
    }
    QIcon loaded(name);
    return loaded.isNull() ? DrawnIcon(QString()) : loaded;
}

/// Tool tips without the menu's mnemonic marker.
QString PlainText(QString text) {
    // All ampersands are removed, so "&Open" becomes "Open" and a doubled "&&" disappears
    // entirely.
    text.remove(QLatin1Char('&'));
    return text;
}

}  // namespace

CommandSet::CommandSet(QWidget* owner, ContextProvider context, ModeRule modeRule)
    : QObject(owner), m_context(std::move(context)), m_modeRule(std::move(modeRule)) {
    for (const CommandRow& row : CommandTable()) {
        // Actions are parented to and added to owner, not to this, so that their WindowShortcut
        // shortcuts fire anywhere in owner's window.
        auto* action = new QAction(uiText(row.stringId), owner);
        action->setToolTip(PlainText(action->text()));
        action->setIcon(IconFor(row.icon));
        action->setIconVisibleInMenu(false);
        action->setCheckable(row.checkable);
        // UnknownKey marks rows without a shortcut. A StandardKey gives the platform's list of
        // bindings for it.
        if (row.shortcut != QKeySequence::UnknownKey) {
            action->setShortcuts(row.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setData(row.id);
        // The id is captured by value, so each action calls run with its own row's id.
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { run(id); });
        owner->addAction(action);
        m_actions.emplace(row.id, action);
    }
    // No handler is bound yet, so this refresh leaves every action disabled.
    refresh();
}

void CommandSet::build(QMenuBar* menuBar, QToolBar* mainToolBar, QToolBar* editToolBar) {
    // A sub-menu's parent must come earlier in MenuTable(), and every command's menu must exist;
    // otherwise menus.at throws std::out_of_range.
    std::map<MenuId, QMenu*> menus;
    for (const MenuRow& row : MenuTable()) {
        QMenu* menu = row.parent == MenuId::None ? menuBar->addMenu(uiText(row.stringId))
                                                 : menus.at(row.parent)->addMenu(uiText(row.stringId));
        menus.emplace(row.id, menu);
    }
    for (const CommandRow& row : CommandTable()) {
        if (row.menu != MenuId::None) {
            menus.at(row.menu)->addAction(m_actions.at(row.id));
        }
    }
    // A layout entry of 0 adds a separator. Any other id must have a row in the command table, or
    // m_actions.at throws.
    const auto fill = [this](QToolBar* bar, std::span<const int> layout) {
        bar->setIconSize(QSize(24, 24));
        for (int id : layout) {
            if (id == 0) {
                bar->addSeparator();
            } else {
                bar->addAction(m_actions.at(id));
            }
        }
    };
    fill(mainToolBar, MainToolBarLayout());
    fill(editToolBar, EditToolBarLayout());
    refresh();
}

void CommandSet::bind(int id, std::function<void()> handler) {
    // A later bind for the same id replaces the earlier handler. The refresh enables the action
    // once the core's rules allow it.
    m_handlers[id] = std::move(handler);
    refresh();
}

bool CommandSet::isBound(int id) const {
    return m_handlers.count(id) != 0;
}

QAction* CommandSet::action(int id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Refreshes first, so the enabled check reflects the current context rather than the last refresh.
bool CommandSet::trigger(int id) {
    refresh();
    QAction* a = action(id);
    if (a == nullptr || !a->isEnabled() || !isBound(id)) {
        return false;
    }
    run(id);
    return true;
}

void CommandSet::run(int id) {
    const auto it = m_handlers.find(id);
    if (it == m_handlers.end()) {
        refresh();
        return;
    }
    // The two open commands skip the mode rule here. Other commands get it only when the core maps
    // them to a mode or they clear the modes, and only when a callback was given.
    if (id != cmd::kOpen && id != cmd::kOpenBitmap &&
        (ModeOfCommand(id) != EditMode::None || CommandClearsModes(id)) && m_modeRule) {
        m_modeRule(id);
    }
    // Copy: a handler may rebind itself.
    const std::function<void()> handler = it->second;
    handler();
    // Refreshes before emitting, so listeners of commandRan see action states that already reflect
    // the handler's effects.
    refresh();
    emit commandRan(id);
}

void CommandSet::refresh() {
    // Without a context provider, a default CommandContext feeds the rules.
    const CommandContext context = m_context ? m_context() : CommandContext{};
    for (auto& [id, action] : m_actions) {
        const CommandState state = CommandStateFor(id, context);
        action->setEnabled(state.enabled && isBound(id));
        // Only checkable actions take the rule's checked state.
        if (action->isCheckable()) {
            action->setChecked(state.checked);
        }
    }
}

}  // namespace vantorel
