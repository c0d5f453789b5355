/*
 * Passes the return key on to the delegate, if one is set.
 */
#include "Platform/Shell/TextField.h"

namespace shell
{
void TextField::ReturnPressed()
{
    if (m_Delegate != nullptr)
        m_Delegate->TextFieldReturned(*this);
}
} // namespace shell
