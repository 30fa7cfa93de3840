#pragma once
// Texts of the main window's status bar panes.

#include <span>
#include <string>

namespace vantorel {

/// What the ink pane shows: the heads in use and the ink left per head.
struct InkPaneState {
    bool linkUp = false;
    int firstHead = 0;  ///< F: the first head in use (0-based)
    int headCount = 0;  ///< N: how many heads are in use
};

/// The ink pane: `inkText` (string 4149); while the link is up "(F+1-F+N):" and,
/// for each head F..F+N-1, its percentage followed by "%  "; while it is down ";".
/// Heads without an entry in `percentByHead` are left out; with no head in use
/// (a parameter block refused for its heads) ";" as while the link is down.
std::string FormatInkPane(const std::string& inkText, const InkPaneState& state,
                          std::span<const int> percentByHead);

}  // namespace vantorel
