#pragma once
// The program's commands as actions: built from the command table into the menus and
// the two tool bars, bound to handlers by id, enabled and checked by the core's rules.

#include <QObject>
#include <functional>
#include <map>

#include "edit/command_rules.h"

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

namespace vantorel {

/// One QAction per row of `CommandTable()`. GUI thread only.
///
/// Triggering an action: first the mode rule (`ApplyModeCommand`) is applied to the
/// edit flags through the `modeRule` callback for every mode command and every
/// command that clears the modes, except the two open commands (they clear the modes
/// only once a file has been chosen); then the bound handler runs; then every
/// action's state is refreshed. A command without a handler shows disabled.
class CommandSet final : public QObject {
    Q_OBJECT

public:
    using ContextProvider = std::function<CommandContext()>;
    using ModeRule = std::function<void(int commandId)>;

    /// `owner` parents the actions (their shortcuts work in its window).
    CommandSet(QWidget* owner, ContextProvider context, ModeRule modeRule);

    /// Creates the menus in `menuBar` and the buttons of the two tool bars (24 x 24
    /// icons, the command's text as tool tip). Texts come from the string table in the
    /// interface language.
    void build(QMenuBar* menuBar, QToolBar* mainToolBar, QToolBar* editToolBar);

    /// Binds (or replaces) the handler of command `id`.
    void bind(int id, std::function<void()> handler);
    bool isBound(int id) const;

    /// The action of command `id`, or null for an id outside the table.
    QAction* action(int id) const;

    /// Runs command `id` as its action would, when it is bound and enabled.
    /// Returns whether it ran.
    bool trigger(int id);

    /// Applies the update rules to every action.
    void refresh();

signals:
    /// After a command's handler ran.
    void commandRan(int id);

private:
    void run(int id);

    ContextProvider m_context;
    ModeRule m_modeRule;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
};

}  // namespace vantorel
