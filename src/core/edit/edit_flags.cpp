/*
 * Keeps the eight mode flags mutually exclusive and maps command ids onto them. SetMode clears the
 * flags before setting one, and ActiveMode reads them in EditMode order. ApplyModeCommand first
 * tries a command as a mode command, then as a clearing command.
 */
#include "edit/edit_flags.h"

#include "edit/command_ids.h"

namespace vantorel {

void EditFlags::ClearModes() {
    m_bSelectMode = false;
    m_bFrameSelectMode = false;
    m_bZoomInMode = false;
    m_bZoomOutMode = false;
    m_bRotateMode = false;
    m_bDeleteMode = false;
    m_bTrimMode = false;
    m_bDragMode = false;
}

void EditFlags::SetMode(EditMode mode) {
    // Clearing first keeps at most one flag set.
    ClearModes();
    switch (mode) {
        case EditMode::None:
            break;
        case EditMode::Select:
            m_bSelectMode = true;
            break;
        case EditMode::FrameSelect:
            m_bFrameSelectMode = true;
            break;
        case EditMode::ZoomIn:
            m_bZoomInMode = true;
            break;
        case EditMode::ZoomOut:
            m_bZoomOutMode = true;
            break;
        case EditMode::Rotate:
            m_bRotateMode = true;
            break;
        case EditMode::Delete:
            m_bDeleteMode = true;
            break;
        case EditMode::Trim:
            m_bTrimMode = true;
            break;
        case EditMode::Drag:
            m_bDragMode = true;
            break;
    }
}

EditMode EditFlags::ActiveMode() const {
    // The order of these tests matters only when several flags were set directly.
    if (m_bSelectMode)
        return EditMode::Select;
    if (m_bFrameSelectMode)
        return EditMode::FrameSelect;
    if (m_bZoomInMode)
        return EditMode::ZoomIn;
    if (m_bZoomOutMode)
        return EditMode::ZoomOut;
    if (m_bRotateMode)
        return EditMode::Rotate;
    if (m_bDeleteMode)
        return EditMode::Delete;
    if (m_bTrimMode)
        return EditMode::Trim;
    if (m_bDragMode)
        return EditMode::Drag;
    return EditMode::None;
}

void EditFlags::ResetForOpen() {
    m_bHaveFile = false;
    m_bEditMode = false;
    // m_bArrangeMode is left unchanged.
    SetMode(EditMode::Select);
}

EditMode ModeOfCommand(int commandId) {
    switch (commandId) {
        case cmd::kSelect:
            return EditMode::Select;
        case cmd::kFrameSelect:
            return EditMode::FrameSelect;
        case cmd::kZoomIn:
            return EditMode::ZoomIn;
        case cmd::kZoomOut:
            return EditMode::ZoomOut;
        case cmd::kRotate:
            return EditMode::Rotate;
        case cmd::kTrim:
            return EditMode::Trim;
        case cmd::kDeleteSegment:
            return EditMode::Delete;
        case cmd::kDrag:
            return EditMode::Drag;
        default:
            return EditMode::None;
    }
}

bool CommandClearsModes(int commandId) {
    switch (commandId) {
        case cmd::kUndo:
        case cmd::kCuttingPath:
        case cmd::kMerge:
        case cmd::kRadiusOffset:
        case cmd::kPenNumber:
        case cmd::kContour:
        case cmd::kOpen:
        case cmd::kOpenBitmap:
            return true;
        default:
            return false;
    }
}

bool ApplyModeCommand(EditFlags& flags, int commandId) {
    const EditMode mode = ModeOfCommand(commandId);
    // The mode commands and the clearing commands are disjoint sets, so testing the mode first
    // changes no result.
    if (mode != EditMode::None) {
        flags.SetMode(mode);
        return true;
    }
    if (CommandClearsModes(commandId)) {
        flags.ClearModes();
        return true;
    }
    // Any other command leaves the flags as they are.
    return false;
}

}  // namespace vantorel
