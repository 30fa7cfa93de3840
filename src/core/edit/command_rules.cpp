/*
 * Decides the enabled and checked state of a command from a fixed table of rules. CommandStateFor
 * finds the command's row in kRules and evaluates the row's enable kind against the edit flags and
 * settings. It disables the command further while a load runs when the row asks for it, then
 * evaluates the row's check kind. Ids not in the table get the default state. Mode checks go
 * through ModeOfCommand and the active mode, so the table and that mapping must agree on which ids
 * are mode commands.
 */
#include "edit/command_rules.h"

#include <array>

#include "edit/command_ids.h"

namespace vantorel {
namespace {

// The enable kinds a row can name, each evaluated by Enabled.
enum class Enable { Always, Never, HaveFile, HaveFileNotEditing, EditMode, PrintMachine };
// The check kinds a row can name, each evaluated by Checked.
enum class Check { Never, Always, Mode, ShowOrder, Usb, Lan, Chinese, English };

// One table row. blockedWhileLoading disables the command while a load runs, whatever its enable
// kind gives.
struct Rule {
    int id;
    Enable enable;
    Check check;
    bool blockedWhileLoading;
};

// Commands not listed here are always enabled and never checked.
constexpr std::array kRules{
    Rule{cmd::kOpen, Enable::Always, Check::Never, true},
    Rule{cmd::kOpenBitmap, Enable::Always, Check::Never, true},
    Rule{cmd::kSave, Enable::HaveFile, Check::Never, true},
    Rule{cmd::kJoinQueue, Enable::HaveFile, Check::Never, true},
    Rule{cmd::kEdit, Enable::HaveFileNotEditing, Check::Never, true},
    Rule{cmd::kSelect, Enable::EditMode, Check::Mode, false},
    Rule{cmd::kFrameSelect, Enable::EditMode, Check::Mode, false},
    Rule{cmd::kZoomIn, Enable::EditMode, Check::Mode, false},
    Rule{cmd::kZoomOut, Enable::EditMode, Check::Mode, false},
    Rule{cmd::kUndo, Enable::EditMode, Check::Never, false},
    Rule{cmd::kRotate, Enable::EditMode, Check::Mode, false},
    Rule{cmd::kCuttingPath, Enable::EditMode, Check::Never, false},
    Rule{cmd::kMerge, Enable::EditMode, Check::Never, false},
    Rule{cmd::kTrim, Enable::EditMode, Check::Mode, false},
    Rule{cmd::kDeleteSegment, Enable::EditMode, Check::Mode, false},
    Rule{cmd::kRadiusOffset, Enable::EditMode, Check::Never, false},
    Rule{cmd::kPenNumber, Enable::EditMode, Check::Never, false},
    Rule{cmd::kArrange, Enable::EditMode, Check::Never, false},
    Rule{cmd::kContour, Enable::EditMode, Check::Never, false},
    Rule{cmd::kDrag, Enable::EditMode, Check::Mode, false},
    Rule{cmd::kShowOrder, Enable::EditMode, Check::ShowOrder, false},
    Rule{cmd::kPrintSettings, Enable::PrintMachine, Check::Never, false},
    Rule{cmd::kUsb, Enable::Always, Check::Usb, false},
    Rule{cmd::kLan, Enable::Always, Check::Lan, false},
    Rule{cmd::kChinese, Enable::Always, Check::Chinese, false},
    Rule{cmd::kEnglish, Enable::Always, Check::English, false},
    Rule{cmd::kMillimetre, Enable::Always, Check::Always, false},
    Rule{cmd::kInch, Enable::Never, Check::Never, false},
    Rule{cmd::kManual, Enable::Never, Check::Never, false},
    Rule{cmd::kAbout, Enable::Never, Check::Never, false},
};

// Machine types 0, 1, 3, 6 and 8 enable print settings. Any other type, for example 2, disables
// them.
bool PrintSettingsApply(int machineType) {
    switch (machineType) {
        case 0:
        case 1:
        case 3:
        case 6:
        case 8:
            return true;
        default:
            return false;
    }
}

// The return after the switch covers a value outside the listed enumerators.
bool Enabled(Enable rule, const CommandContext& c) {
    switch (rule) {
        case Enable::Always:
            return true;
        case Enable::Never:
            return false;
        case Enable::HaveFile:
            return c.flags.m_bHaveFile;
        case Enable::HaveFileNotEditing:
            return c.flags.m_bHaveFile && !c.flags.m_bEditMode;
        case Enable::EditMode:
            return c.flags.m_bEditMode;
        case Enable::PrintMachine:
            return PrintSettingsApply(c.g_nMachineType);
    }
    return true;
}

bool Checked(Check rule, int id, const CommandContext& c) {
    switch (rule) {
        case Check::Never:
            return false;
        case Check::Always:
            return true;
        case Check::Mode:
            // The second test stops a command without a mode from showing as checked when no mode
            // is on, since None would otherwise equal None.
            return ModeOfCommand(id) == c.flags.ActiveMode() && ModeOfCommand(id) != EditMode::None;
        case Check::ShowOrder:
            return c.g_bShowOrder;
        case Check::Usb:
            // A link kind other than 0 or 1 leaves both USB and LAN unchecked.
            return c.g_nCommunicateMode == 0;
        case Check::Lan:
            return c.g_nCommunicateMode == 1;
        case Check::Chinese:
            // Likewise, only language 0 or 1 checks one of the two language commands.
            return c.g_nLanguage == 0;
        case Check::English:
            return c.g_nLanguage == 1;
    }
    return false;
}

}  // namespace

// The search is linear and the first row with the id wins. For example, Save with a file loaded
// but a load running gives HaveFile true, yet it is blocked while loading, so it is disabled.
CommandState CommandStateFor(int commandId, const CommandContext& context) {
    for (const Rule& rule : kRules) {
        if (rule.id == commandId) {
            CommandState state;
            state.enabled = Enabled(rule.enable, context) && !(rule.blockedWhileLoading && context.loading);
            state.checked = Checked(rule.check, commandId, context);
            return state;
        }
    }
    // Ids not in the table are enabled and unchecked.
    return CommandState{};
}

}  // namespace vantorel
