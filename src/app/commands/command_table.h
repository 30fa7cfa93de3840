#pragma once
// The one table of the program's commands: menu, text, icon, shortcut, tool bar place.
// Menus and tool bars are built from it (`CommandSet`); handlers are bound by id.

#include <QKeySequence>
#include <span>

namespace vantorel {

/// The menus of the menu bar, in their order, and their sub-menus.
enum class MenuId {
    File,
    Control,
    Edit,
    Communication,
    CommunicationSetting,
    Parameters,
    MeasurementUnit,
    Language,
    Help,
    None
};

/// One menu: its text and the menu it sits in (None for the menu bar).
struct MenuRow {
    MenuId id;
    MenuId parent;
    int stringId;
};

/// One command. `icon` is a resource path (":/icons/...png") or "drawn:<name>" for the
/// icons drawn by the program (`DrawnIcon`); null when it is on no tool bar.
struct CommandRow {
    int id;
    MenuId menu;   ///< None: tool bar only
    int stringId;  ///< menu text and tool tip
    const char* icon;
    QKeySequence::StandardKey shortcut;  ///< UnknownKey for none
    bool checkable;
};

/// The menus in menu-bar order (a sub-menu follows its parent).
std::span<const MenuRow> MenuTable();
/// Every command in menu order.
std::span<const CommandRow> CommandTable();
/// The row of `id`, or null.
const CommandRow* FindCommand(int id);
/// The buttons of the main tool bar (docked at the top) and of the editing tool bar
/// (docked on the left), in order; 0 is a separator.
std::span<const int> MainToolBarLayout();
std::span<const int> EditToolBarLayout();

}  // namespace vantorel
