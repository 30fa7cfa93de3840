#pragma once
// The view tools of the segment edits: delete and trim (split).

#include "view/view_tool.h"

namespace vantorel {

class IUserPrompt;

/// Delete: its command (or the Delete key) switches it on, and it removes every
/// selected element at once in one undo step; then the mode goes off.
class DeleteTool final : public ViewTool {
public:
    void activated(PlotView& view) override;
};

/// Trim: the next left button press in the view splits the one selected element
/// at its vertex nearest to the press (4088 unless exactly one is selected);
/// then the mode goes off.
class TrimTool final : public ViewTool {
public:
    explicit TrimTool(IUserPrompt& prompt) : m_prompt(prompt) {}
    void press(PlotView& view) override;

private:
    IUserPrompt& m_prompt;
};

}  // namespace vantorel
