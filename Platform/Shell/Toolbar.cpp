/*
 * Finds the first Done button of a shown bar and runs a copy of its action.
 */
#include "Platform/Shell/Toolbar.h"

namespace shell
{
bool Toolbar::TapDone()
{
    if (IsHidden() || GetSuperview() == nullptr)
        return false;
    for (const ToolbarItem& item : m_Items)
    {
        if (item.kind != ToolbarItem::kDoneButton)
            continue;
        // The action may change the items.
        const std::function<void()> action = item.action;
        // A button without an action still counts as tapped.
        if (action)
            action();
        return true;
    }
    return false;
}
} // namespace shell
