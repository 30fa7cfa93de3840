#pragma once
// Contour recognition: halves of outlines joined into closed elements, the outer
// closed contours of the pieces found, and cutting and drawing pens given by them.
// All functions are re-entrant and work only on the plot they are given.

#include <vector>

#include "plot/plot_data.h"

namespace vantorel {

/// Closed elements shorter than this (plot units, 25 mm) are no piece outlines.
inline constexpr int kMinContourLength = 1000;

/// Pen number that contour recognition gives to the outer contours.
inline constexpr int kContourPen = 4;

/// Joins neighbours that are two halves of one outline: when element i and element
/// i + 1 start at the same point, end at the same point and share their pen number,
/// i + 1 is appended backwards to i (without repeated points) and removed. After a
/// join the scan steps back one place, so a run of fitting halves is joined in turn.
/// Only path elements take part (pictures and circles have no points).
/// Returns the number of joins.
int JoinClosedPairs(CPlotData& plot);

/// The positions of the outer contours (g_OuterContours): elements whose pen is not 0,
/// that come back to their first point at index 2 or later and are longer than
/// `kMinContourLength`; of two overlapping contours where one rectangle holds the
/// other's centre, the shorter is dropped. In list order.
std::vector<int> FindOuterContours(const CPlotData& plot);

/// Command "Contour recognization" on the plot: `JoinClosedPairs`, then every element
/// with a pen other than 0 becomes a drawing line (pen 1) and each outer contour a
/// cutting line (`kContourPen`). Pen 0 stays. Returns the outer contours' positions
/// after the joins. Takes no undo snapshot (the command does not either).
std::vector<int> RecognizeContours(CPlotData& plot);

}  // namespace vantorel
