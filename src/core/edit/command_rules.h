#pragma once
// Which commands are enabled and checked, from the edit flags and the settings.

#include "edit/edit_flags.h"

namespace vantorel {

/// Everything the update rules look at. Built by the main window whenever it
/// refreshes its menus and tool bars.
struct CommandContext {
    EditFlags flags;
    int g_nMachineType = 0;      ///< 0..8
    int g_nLanguage = 0;         ///< 0 Chinese, 1 English
    int g_nCommunicateMode = 0;  ///< 0 USB, 1 LAN
    bool g_bShowOrder = false;   ///< order numbers shown in the view
    bool loading = false;        ///< a file load is running (its result replaces the plot)
};

/// The state of one command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

/// The update rule of `commandId`:
/// - Save (32817) and Join the working queue (32822): a plot is loaded;
/// - Edit (32823): a plot is loaded and edit mode is off;
/// - the editing commands 32860-32872, 32874, 32888, 32891, 32893: edit mode; a mode
///   command is checked while its mode is on, 32893 while the order numbers show;
/// - Print settings (32851): machine types 0, 1, 3, 6 and 8;
/// - USB / LAN (32833 / 32834): checked for the link kind in use;
/// - Simplified Chinese / English (32836 / 32837): the language in use is checked,
///   the other one unchecked and enabled (choosing it switches and restarts);
/// - Millimetre (32847) checked (the only unit shown); Inch (32848), Instruction
///   manual (32838) and About (32839) disabled;
/// - while a file loads, the two open commands, Save, Join and Edit are disabled (a
///   second load is refused, not raced);
/// - every other command: enabled, unchecked.
CommandState CommandStateFor(int commandId, const CommandContext& context);

}  // namespace vantorel
