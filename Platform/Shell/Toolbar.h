#pragma once

#include "Platform/Shell/View.h"

#include <functional>
#include <vector>

namespace shell
{
// One item of a toolbar: the system's Done button with its action, or another control shown in
// the bar.
struct ToolbarItem
{
    enum Kind
    {
        kDoneButton,
        kCustomView,
    };

    static ToolbarItem DoneButton(std::function<void()> action)
    {
        return ToolbarItem{kDoneButton, nullptr, std::move(action)};
    }
    static ToolbarItem CustomView(View& view) { return ToolbarItem{kCustomView, &view, nullptr}; }

    Kind kind;
    View* view;
    std::function<void()> action;
};

// A bar of buttons and controls over the GL view.
class Toolbar : public View
{
public:
    explicit Toolbar(const Rect& frame)
        : View(frame)
    {
    }

    void SetItems(std::vector<ToolbarItem> items) { m_Items = std::move(items); }
    const std::vector<ToolbarItem>& GetItems() const { return m_Items; }
    // What a finger on the Done button does: runs its action. False when the bar has no Done
    // button, or is hidden or not shown in a view.
    bool TapDone();

private:
    std::vector<ToolbarItem> m_Items;
};
} // namespace shell
