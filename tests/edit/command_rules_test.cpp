// Guards the update rules of the menus and tool bars: what is enabled and checked for which flags and
// settings.
#include "edit/command_rules.h"

#include <gtest/gtest.h>

#include "edit/command_ids.h"

namespace vantorel {
namespace {

// Each situation sets a fixed set of flags.
enum class Situation { NoPlot, PlotLoaded, Editing, Loading };

CommandContext ContextFor(Situation s) {
    CommandContext c;
    // PlotLoaded and Editing both have a file, only Editing sets the edit mode, and Loading sets
    // only the loading flag; for example, Editing gives file true, edit true and loading false.
    c.flags.m_bHaveFile = s == Situation::PlotLoaded || s == Situation::Editing;
    c.flags.m_bEditMode = s == Situation::Editing;
    c.loading = s == Situation::Loading;
    return c;
}

// The name becomes the gtest case name through the lambda below, so it may use only letters,
// digits and underscores.
struct RuleRow {
    const char* name;
    Situation situation;
    int command;
    bool enabled;
};

class EnableRule : public ::testing::TestWithParam<RuleRow> {};

TEST_P(EnableRule, FollowsTheFlags) {
    const RuleRow& row = GetParam();
    // Only the enabled part of the state is checked here; CheckRule compares the checked part.
    EXPECT_EQ(CommandStateFor(row.command, ContextFor(row.situation)).enabled, row.enabled);
}

// Some rows pin rules that flags alone don't explain: the manual, about and inch commands stay
// disabled even while editing, and an id with no rule, 12345, comes back enabled.
INSTANTIATE_TEST_SUITE_P(
    Rows, EnableRule,
    ::testing::Values(RuleRow{"NoPlot_SaveDisabled", Situation::NoPlot, cmd::kSave, false},
                      RuleRow{"NoPlot_JoinDisabled", Situation::NoPlot, cmd::kJoinQueue, false},
                      RuleRow{"NoPlot_EditDisabled", Situation::NoPlot, cmd::kEdit, false},
                      RuleRow{"NoPlot_OpenEnabled", Situation::NoPlot, cmd::kOpen, true},
                      RuleRow{"NoPlot_CancelAndExitEnabled", Situation::NoPlot, cmd::kCancelEdit, true},
                      RuleRow{"NoPlot_SelectionDisabled", Situation::NoPlot, cmd::kSelect, false},
                      RuleRow{"Loaded_SaveEnabled", Situation::PlotLoaded, cmd::kSave, true},
                      RuleRow{"Loaded_JoinEnabled", Situation::PlotLoaded, cmd::kJoinQueue, true},
                      RuleRow{"Loaded_EditEnabled", Situation::PlotLoaded, cmd::kEdit, true},
                      RuleRow{"Loaded_ZoomInDisabled", Situation::PlotLoaded, cmd::kZoomIn, false},
                      RuleRow{"Editing_EditDisabled", Situation::Editing, cmd::kEdit, false},
                      RuleRow{"Loading_OpenRefused", Situation::Loading, cmd::kOpen, false},
                      RuleRow{"Loading_OpenBitmapRefused", Situation::Loading, cmd::kOpenBitmap, false},
                      RuleRow{"Loading_ConnectStays", Situation::Loading, cmd::kConnect, true},
                      RuleRow{"Help_ManualNever", Situation::Editing, cmd::kManual, false},
                      RuleRow{"Help_AboutNever", Situation::Editing, cmd::kAbout, false},
                      RuleRow{"InchNever", Situation::Editing, cmd::kInch, false},
                      RuleRow{"UnknownCommandEnabled", Situation::NoPlot, 12345, true}),
    [](const auto& info) { return std::string(info.param.name); });

// For each of the 16 editing commands, the state must be disabled with a plot loaded but not in
// edit mode, and enabled once editing; streaming the id names any command that fails.
TEST(EnableRule, EditEnablesEveryEditingCommandAndNoneBefore) {
    const int editing[] = {cmd::kSelect,  cmd::kFrameSelect,   cmd::kZoomIn,       cmd::kZoomOut,
                           cmd::kUndo,    cmd::kRotate,        cmd::kCuttingPath,  cmd::kMerge,
                           cmd::kTrim,    cmd::kDeleteSegment, cmd::kRadiusOffset, cmd::kPenNumber,
                           cmd::kArrange, cmd::kContour,       cmd::kDrag,         cmd::kShowOrder};
    for (int id : editing) {
        EXPECT_FALSE(CommandStateFor(id, ContextFor(Situation::PlotLoaded)).enabled) << id;
        EXPECT_TRUE(CommandStateFor(id, ContextFor(Situation::Editing)).enabled) << id;
    }
}

struct MachineRow {
    int machineType;
    bool printSettings;
};

class PrintSettingsRule : public ::testing::TestWithParam<MachineRow> {};

// Apart from the machine type, the context keeps its defaults.
TEST_P(PrintSettingsRule, OnlyForMachinesThatPrint) {
    CommandContext c;
    c.g_nMachineType = GetParam().machineType;
    EXPECT_EQ(CommandStateFor(cmd::kPrintSettings, c).enabled, GetParam().printSettings);
}

// Types 0, 1, 3, 6 and 8 offer print settings, while 2, 4, 5 and 7 do not.
INSTANTIATE_TEST_SUITE_P(MachineTypes, PrintSettingsRule,
                         ::testing::Values(MachineRow{0, true}, MachineRow{1, true}, MachineRow{2, false},
                                           MachineRow{3, true}, MachineRow{4, false}, MachineRow{5, false},
                                           MachineRow{6, true}, MachineRow{7, false}, MachineRow{8, true}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.machineType); });

struct CheckRow {
    const char* name;
    int language;
    int communicateMode;
    int command;
    // The whole CommandState is compared, so each row fixes both enabled and checked.
    CommandState expected;
};

class CheckRule : public ::testing::TestWithParam<CheckRow> {};

TEST_P(CheckRule, ChecksTheSettingInUse) {
    const CheckRow& row = GetParam();
    CommandContext c;
    c.g_nLanguage = row.language;
    c.g_nCommunicateMode = row.communicateMode;
    EXPECT_EQ(CommandStateFor(row.command, c), row.expected);
}

// Language 0 checks Chinese and language 1 checks English; communicate mode 0 checks USB and mode
// 1 checks LAN. Each other choice stays enabled but unchecked, and millimetre is checked for
// either language.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckRule,
    ::testing::Values(CheckRow{"Chinese_ChineseChecked", 0, 0, cmd::kChinese, {true, true}},
                      CheckRow{"Chinese_EnglishOfferedUnchecked", 0, 0, cmd::kEnglish, {true, false}},
                      CheckRow{"English_EnglishChecked", 1, 0, cmd::kEnglish, {true, true}},
                      CheckRow{"English_ChineseOfferedUnchecked", 1, 0, cmd::kChinese, {true, false}},
                      CheckRow{"Usb_UsbChecked", 0, 0, cmd::kUsb, {true, true}},
                      CheckRow{"Usb_LanUnchecked", 0, 0, cmd::kLan, {true, false}},
                      CheckRow{"Lan_LanChecked", 0, 1, cmd::kLan, {true, true}},
                      CheckRow{"Lan_UsbUnchecked", 0, 1, cmd::kUsb, {true, false}},
                      CheckRow{"MillimetreAlwaysChecked", 1, 0, cmd::kMillimetre, {true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// The checked state of a mode item follows the single active mode, while show-order follows
// g_bShowOrder rather than a mode; SetMode(None) leaves no mode item checked.
TEST(CheckRule, TheActiveModeAndTheOrderNumbersShowChecked) {
    CommandContext c = ContextFor(Situation::Editing);
    c.flags.SetMode(EditMode::FrameSelect);
    EXPECT_TRUE(CommandStateFor(cmd::kFrameSelect, c).checked);
    EXPECT_FALSE(CommandStateFor(cmd::kSelect, c).checked);
    EXPECT_FALSE(CommandStateFor(cmd::kShowOrder, c).checked);
    c.g_bShowOrder = true;
    EXPECT_TRUE(CommandStateFor(cmd::kShowOrder, c).checked);
    c.flags.SetMode(EditMode::None);
    EXPECT_FALSE(CommandStateFor(cmd::kFrameSelect, c).checked);
}

}  // namespace
}  // namespace vantorel
