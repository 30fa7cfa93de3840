/*
 * Builds the ink status pane's text from the base string, the link state and the percentage left
 * in each head.
 */
#include "status_text.h"

namespace vantorel {

std::string FormatInkPane(const std::string& inkText, const InkPaneState& state,
                          std::span<const int> percentByHead) {
    std::string text = inkText;
    if (!state.linkUp || state.headCount <= 0) {  // no head in use: nothing to show
        return text + ";";
    }
    // Heads are numbered from 1 for display: firstHead 2 with headCount 3 gives "(3-5):".
    text += "(" + std::to_string(state.firstHead + 1) + "-" +
            std::to_string(state.firstHead + state.headCount) + "):";
    for (int head = state.firstHead; head < state.firstHead + state.headCount; ++head) {
        if (head >= 0 && static_cast<std::size_t>(head) < percentByHead.size()) {
            // Each percentage keeps its trailing two spaces, so the text ends in "%  " rather than
            // ";".
            text += std::to_string(percentByHead[static_cast<std::size_t>(head)]) + "%  ";
        }
    }
    return text;
}

}  // namespace vantorel
