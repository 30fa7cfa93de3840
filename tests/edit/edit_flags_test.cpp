// Guards the mode-command rule: at most one mode, which commands set and which only clear.
#include "edit/edit_flags.h"

#include <gtest/gtest.h>

#include "edit/command_ids.h"

namespace vantorel {
namespace {

// Each row names the command, whether ApplyModeCommand handles it, and the single mode left
// afterwards.
struct ModeRow {
    const char* name;
    int command;
    bool handled;
    EditMode after;  ///< starting from every mode on at once
};

class ModeCommand : public ::testing::TestWithParam<ModeRow> {};

TEST_P(ModeCommand, ClearsEveryModeThenSetsItsOwn) {
    const ModeRow& row = GetParam();
    EditFlags flags;
    flags.m_bHaveFile = true;
    flags.m_bEditMode = true;
    flags.m_bArrangeMode = true;
    // Every mode is set at once, so the test can show that a handled command clears all of them,
    // not just the previous one.
    flags.m_bSelectMode = flags.m_bFrameSelectMode = flags.m_bZoomInMode = flags.m_bZoomOutMode = true;
    flags.m_bRotateMode = flags.m_bDeleteMode = flags.m_bTrimMode = flags.m_bDragMode = true;
    const EditFlags before = flags;

    EXPECT_EQ(ApplyModeCommand(flags, row.command), row.handled);
    if (!row.handled) {
        // An unhandled command must leave every flag as it was, including the modes.
        EXPECT_EQ(flags, before);
        return;
    }
    EditFlags expected;
    expected.m_bHaveFile = true;
    expected.m_bEditMode = true;
    expected.m_bArrangeMode = true;  // never touched by a mode command
    // The expected flags are built with SetMode, so the test relies on SetMode setting only the
    // flag of that one mode.
    expected.SetMode(row.after);
    EXPECT_EQ(flags, expected);
    EXPECT_EQ(flags.ActiveMode(), row.after);
}

// Mode commands set their own mode. Undo, path, merge, radius, pen number, contour, open and
// open-bitmap return true but only clear, while arrange, show-order and save return false.
INSTANTIATE_TEST_SUITE_P(
    Commands, ModeCommand,
    ::testing::Values(ModeRow{"Selection", cmd::kSelect, true, EditMode::Select},
                      ModeRow{"FrameSelection", cmd::kFrameSelect, true, EditMode::FrameSelect},
                      ModeRow{"ZoomIn", cmd::kZoomIn, true, EditMode::ZoomIn},
                      ModeRow{"ZoomOut", cmd::kZoomOut, true, EditMode::ZoomOut},
                      ModeRow{"Rotate", cmd::kRotate, true, EditMode::Rotate},
                      ModeRow{"Trim", cmd::kTrim, true, EditMode::Trim},
                      ModeRow{"DeleteSegment", cmd::kDeleteSegment, true, EditMode::Delete},
                      ModeRow{"Drag", cmd::kDrag, true, EditMode::Drag},
                      ModeRow{"UndoClearsOnly", cmd::kUndo, true, EditMode::None},
                      ModeRow{"PathClearsOnly", cmd::kCuttingPath, true, EditMode::None},
                      ModeRow{"MergeClearsOnly", cmd::kMerge, true, EditMode::None},
                      ModeRow{"RadiusClearsOnly", cmd::kRadiusOffset, true, EditMode::None},
                      ModeRow{"PenNumberClearsOnly", cmd::kPenNumber, true, EditMode::None},
                      ModeRow{"ContourClearsOnly", cmd::kContour, true, EditMode::None},
                      ModeRow{"OpenClearsOnly", cmd::kOpen, true, EditMode::None},
                      ModeRow{"OpenBitmapClearsOnly", cmd::kOpenBitmap, true, EditMode::None},
                      ModeRow{"ArrangeIsNoModeCommand", cmd::kArrange, false, EditMode::None},
                      ModeRow{"ShowOrderIsNoModeCommand", cmd::kShowOrder, false, EditMode::None},
                      ModeRow{"SaveIsNoModeCommand", cmd::kSave, false, EditMode::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditFlags, OpeningAFileLeavesOnlyTheSelectMode) {
    EditFlags flags;
    flags.m_bHaveFile = true;
    flags.m_bEditMode = true;
    flags.SetMode(EditMode::Drag);
    // ResetForOpen clears the file and edit flags and leaves Select as the only mode, so the
    // earlier drag mode is gone.
    flags.ResetForOpen();
    EXPECT_FALSE(flags.m_bHaveFile);
    EXPECT_FALSE(flags.m_bEditMode);
    EXPECT_EQ(flags.ActiveMode(), EditMode::Select);
    EXPECT_FALSE(flags.m_bDragMode);
}

}  // namespace
}  // namespace vantorel
