/*
 * Holds the fixed tables that CommandSet builds the interface from: the menus, the commands and
 * the two tool bar layouts. They are exposed as spans over arrays with static storage, so the
 * spans stay valid for the whole program. The number after the menu ids in each row is a string
 * table id handed to uiText for the text and tool tip. Row order is significant: menus are created
 * in kMenus order, and each command is appended to its menu in kCommands order, so moving a row
 * moves the item. Rows with MenuId::None reach the user only through a tool bar layout or
 * trigger().
 */
#include "commands/command_table.h"

#include <array>

#include "commands/command_ids.h"

namespace vantorel {
namespace {

using K = QKeySequence::StandardKey;
// Marks a command without a shortcut; CommandSet then sets no shortcut for it.
constexpr K kNoKey = QKeySequence::UnknownKey;

// Each sub-menu row follows its parent, because CommandSet::build looks the parent up among the
// menus it has already created.
constexpr std::array kMenus{
    MenuRow{MenuId::File, MenuId::None, 5000},
    MenuRow{MenuId::Control, MenuId::None, 5001},
    MenuRow{MenuId::Edit, MenuId::None, 5002},
    MenuRow{MenuId::Communication, MenuId::None, 5003},
    MenuRow{MenuId::CommunicationSetting, MenuId::Communication, 5004},
    MenuRow{MenuId::Parameters, MenuId::None, 5005},
    MenuRow{MenuId::MeasurementUnit, MenuId::Parameters, 5006},
    MenuRow{MenuId::Language, MenuId::None, 5007},
    MenuRow{MenuId::Help, MenuId::None, 5008},
};

// Icons starting with "drawn:" are painted by DrawnIcon, and null icons give an empty QIcon. The
// last field makes the action checkable, for example the mode tools, USB and LAN, the two units
// and the two languages. Their checked state then comes from the core's rules on each refresh.
const std::array kCommands{
    CommandRow{cmd::kOpen, MenuId::File, 5020, ":/icons/document-open.png", K::Open, false},
    CommandRow{cmd::kSave, MenuId::File, 5021, ":/icons/document-save.png", K::Save, false},
    CommandRow{cmd::kSavePathFolder, MenuId::File, 5022, nullptr, kNoKey, false},
    CommandRow{cmd::kAutoDrawFolder, MenuId::File, 5023, nullptr, kNoKey, false},
    CommandRow{cmd::kHistory, MenuId::File, 5024, nullptr, kNoKey, false},
    CommandRow{cmd::kPreview, MenuId::File, 5025, nullptr, kNoKey, false},
    CommandRow{cmd::kJoinQueue, MenuId::Control, 5026, ":/icons/list-add.png", kNoKey, false},
    CommandRow{cmd::kEdit, MenuId::Control, 5027, ":/icons/accessories-text-editor.png", kNoKey, false},
    CommandRow{cmd::kCancelEdit, MenuId::Control, 5028, ":/icons/process-stop.png", kNoKey, false},
    CommandRow{cmd::kStart, MenuId::Control, 5029, nullptr, kNoKey, false},
    CommandRow{cmd::kPause, MenuId::Control, 5030, nullptr, kNoKey, false},
    CommandRow{cmd::kDeleteQueueFiles, MenuId::Control, 5031, nullptr, kNoKey, false},
    CommandRow{cmd::kSelect, MenuId::Edit, 5032, "drawn:select", kNoKey, true},
    CommandRow{cmd::kFrameSelect, MenuId::Edit, 5033, ":/icons/edit-select-all.png", kNoKey, true},
    CommandRow{cmd::kZoomIn, MenuId::Edit, 5034, "drawn:zoom-in", K::ZoomIn, true},
    CommandRow{cmd::kZoomOut, MenuId::Edit, 5035, "drawn:zoom-out", K::ZoomOut, true},
    CommandRow{cmd::kUndo, MenuId::Edit, 5036, ":/icons/edit-undo.png", K::Undo, false},
    CommandRow{cmd::kRotate, MenuId::Edit, 5037, "drawn:rotate", kNoKey, true},
    CommandRow{cmd::kCuttingPath, MenuId::Edit, 5038, "drawn:path", kNoKey, false},
    CommandRow{cmd::kMerge, MenuId::Edit, 5039, "drawn:merge", kNoKey, false},
    CommandRow{cmd::kTrim, MenuId::Edit, 5040, ":/icons/edit-cut.png", kNoKey, true},
    CommandRow{cmd::kDeleteSegment, MenuId::Edit, 5041, ":/icons/edit-delete.png", K::Delete, true},
    CommandRow{cmd::kRadiusOffset, MenuId::Edit, 5042, "drawn:radius", kNoKey, false},
    CommandRow{cmd::kPenNumber, MenuId::Edit, 5043, "drawn:pen", kNoKey, false},
    CommandRow{cmd::kArrange, MenuId::Edit, 5044, "drawn:arrange", kNoKey, false},
    CommandRow{cmd::kContour, MenuId::Edit, 5045, "drawn:contour", kNoKey, false},
    CommandRow{cmd::kConnect, MenuId::Communication, 5046, ":/icons/network-transmit-receive.png", kNoKey,
               false},
    CommandRow{cmd::kDisconnect, MenuId::Communication, 5047, ":/icons/network-offline.png", kNoKey, false},
    CommandRow{cmd::kUsb, MenuId::CommunicationSetting, 5048, nullptr, kNoKey, true},
    CommandRow{cmd::kLan, MenuId::CommunicationSetting, 5049, nullptr, kNoKey, true},
    CommandRow{cmd::kMachineType, MenuId::Parameters, 5050, nullptr, kNoKey, false},
    CommandRow{cmd::kPaperSettings, MenuId::Parameters, 5051, nullptr, kNoKey, false},
    CommandRow{cmd::kPrintSettings, MenuId::Parameters, 5052, nullptr, kNoKey, false},
    CommandRow{cmd::kDeviceParameters, MenuId::Parameters, 5053, ":/icons/preferences-system.png", kNoKey,
               false},
    CommandRow{cmd::kMillimetre, MenuId::MeasurementUnit, 5054, nullptr, kNoKey, true},
    CommandRow{cmd::kInch, MenuId::MeasurementUnit, 5055, nullptr, kNoKey, true},
    CommandRow{cmd::kChinese, MenuId::Language, 5056, nullptr, kNoKey, true},
    CommandRow{cmd::kEnglish, MenuId::Language, 5057, nullptr, kNoKey, true},
    CommandRow{cmd::kManual, MenuId::Help, 5058, nullptr, kNoKey, false},
    CommandRow{cmd::kAbout, MenuId::Help, 5059, nullptr, kNoKey, false},
    CommandRow{cmd::kOpenBitmap, MenuId::None, 5060, ":/icons/image-x-generic.png", kNoKey, false},
    CommandRow{cmd::kDrag, MenuId::None, 5061, "drawn:drag", kNoKey, true},
    CommandRow{cmd::kShowOrder, MenuId::None, 5062, "drawn:order", kNoKey, true},
};

// Button order from left to right. Every id here needs a row in kCommands, since build looks its
// action up by id.
constexpr std::array kMainToolBar{cmd::kOpen,       cmd::kOpenBitmap,       cmd::kSave,
                                  cmd::kEdit,       cmd::kJoinQueue,        cmd::kConnect,
                                  cmd::kDisconnect, cmd::kDeviceParameters, cmd::kCancelEdit};

// The 0 after kArrange puts a separator between the arrange button and the contour, drag and show
// order buttons.
constexpr std::array kEditToolBar{cmd::kSelect,       cmd::kFrameSelect,
                                  cmd::kZoomIn,       cmd::kZoomOut,
                                  cmd::kUndo,         cmd::kRotate,
                                  cmd::kCuttingPath,  cmd::kMerge,
                                  cmd::kTrim,         cmd::kDeleteSegment,
                                  cmd::kRadiusOffset, cmd::kPenNumber,
                                  cmd::kArrange,      0,
                                  cmd::kContour,      cmd::kDrag,
                                  cmd::kShowOrder};

}  // namespace

// The span views the whole array; nothing is copied.
std::span<const MenuRow> MenuTable() {
    return kMenus;
}

std::span<const CommandRow> CommandTable() {
    return kCommands;
}

// A linear scan that returns the first row with the id, so a duplicated id would hide any later
// row.
const CommandRow* FindCommand(int id) {
    for (const CommandRow& row : kCommands) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

std::span<const int> MainToolBarLayout() {
    return kMainToolBar;
}

std::span<const int> EditToolBarLayout() {
    return kEditToolBar;
}

}  // namespace vantorel
