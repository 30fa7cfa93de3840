#pragma once
// The segment editing commands on the plot state: Cancel (undo), merge, split, delete
// and the pen number of the selected elements. Each change takes one undo snapshot
// first and leaves the selection list consistent with the elements' selected flags.
// User interface thread (they change the plot the view shows).

#include "geometry/point.h"

namespace vantorel {

class IUserPrompt;
struct PlotState;

/// Message ids of the editing commands.
inline constexpr int kMsgMergeNeedsTwo = 4101;
inline constexpr int kMsgTrimNeedsOne = 4088;

/// Cancel: the newest snapshot of the undo ring becomes the plot (slot
/// g_nUndoWrite − 1; from slot 0 back to 9 only when the ring is full, otherwise slot 0
/// again) and g_nUndoWrite points at it, so the next snapshot overwrites it. The
/// selection list is rebuilt from the restored selected flags. Nothing happens before
/// the first snapshot (an empty ring would otherwise give an empty plot).
void UndoEdit(PlotState& state);

/// Merge: with exactly two selected elements, the points of the second selected are
/// appended to the first selected (no point doubled where they touch) and the second is
/// removed; the first keeps its pen and flags. Otherwise 4101 is reported and nothing
/// changes. Both must be paths (a circle or picture has no points to join); otherwise
/// 4101 as well. Returns whether the plot changed.
bool MergeSelected(PlotState& state, IUserPrompt& prompt);

/// Split at a press: with exactly one selected element, it is cut at its vertex nearest
/// to `pressPoint` (plot units) into a selected head and an unselected tail inserted
/// right after it. Otherwise 4088 is reported and nothing changes. An element with
/// fewer than two points (a circle, a picture, a dot) is left whole. Returns whether
/// the plot changed.
bool SplitSelectedAt(PlotState& state, const CPoint& pressPoint, IUserPrompt& prompt);

/// Delete: takes a snapshot and removes every selected element; nothing stays selected.
/// Returns the number removed.
int DeleteSelected(PlotState& state);

/// The value the pen number dialog opens with: the pen of the element selected last;
/// 0 when nothing is selected (then the command does nothing).
int PenOfLastSelected(const PlotState& state);

/// Pen number: takes a snapshot, gives every selected element pen `pen` and clears
/// the selection. Does nothing when nothing is selected.
void SetPenOfSelected(PlotState& state, int pen);

}  // namespace vantorel
