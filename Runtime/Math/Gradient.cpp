/*
 * Looks up a gradient key's stored name in a fixed table; index must be 0 to 9.
 */
#include "Runtime/Math/Gradient.h"

const char* GetGradientKeyName(int index)
{
    static const char* const kNames[] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                         "m_Color[4]", "m_Color[5]", "m_Color[6]", "m_Color[7]",
                                         "m_Color[8]", "m_Color[9]"};
    return kNames[index];
}
