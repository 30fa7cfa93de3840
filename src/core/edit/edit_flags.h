#pragma once
// The main window's edit flags and the rule of the mode commands.

namespace vantorel {

/// The active edit mode; at most one is on.
enum class EditMode { None, Select, FrameSelect, ZoomIn, ZoomOut, Rotate, Delete, Trim, Drag };

/// The main window's edit flags (all false at start). Plain data, owned by the main
/// window and changed on the user interface thread only.
struct EditFlags {
    bool m_bHaveFile = false;  ///< a plot is loaded and may be shown and edited
    bool m_bEditMode = false;  ///< "Edit" is on

    // The eight mode flags: at most one is set.
    bool m_bSelectMode = false;
    bool m_bFrameSelectMode = false;
    bool m_bZoomInMode = false;
    bool m_bZoomOutMode = false;
    bool m_bRotateMode = false;
    bool m_bDeleteMode = false;
    bool m_bTrimMode = false;
    bool m_bDragMode = false;

    bool m_bArrangeMode = false;  ///< the arrangement window is open; not a mode flag

    /// Clears the eight mode flags (not `m_bArrangeMode`).
    void ClearModes();
    /// Sets the flag of `mode` alone (after clearing the others); None clears them all.
    void SetMode(EditMode mode);
    /// The mode whose flag is set (the first in the order of `EditMode` if the flags
    /// were ever set by hand so that several are on).
    EditMode ActiveMode() const;

    /// What choosing a file to open does: no file, edit mode off, the select mode on.
    void ResetForOpen();

    friend bool operator==(const EditFlags&, const EditFlags&) = default;
};

/// The mode a mode command switches on (32860, 32862, 32863, 32864, 32866, 32869,
/// 32870, 32891), or None for every other command.
EditMode ModeOfCommand(int commandId);

/// True for the commands that clear the modes without setting one: 32865, 32867,
/// 32868, 32871, 32872, 32888 and the two file-open commands 32816 and 32902.
bool CommandClearsModes(int commandId);

/// Applies the mode rule of `commandId` to `flags`: a mode command clears the eight
/// mode flags and sets its own; a clearing command only clears them. Returns true when
/// the command is one of either kind (flags changed or not), false for any other
/// command (flags untouched).
bool ApplyModeCommand(EditFlags& flags, int commandId);

}  // namespace vantorel
