/*
 * Offers the return key to the delegate before typing a line break.
 */
#include "Platform/Shell/TextView.h"

namespace shell
{
void TextView::ReturnPressed()
{
    if (m_Delegate != nullptr && m_Delegate->TextViewShouldReturn(*this))
        return;
    InsertText("\n");
}
} // namespace shell
