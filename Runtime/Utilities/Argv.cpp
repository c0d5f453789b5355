/*
 * Answers true on every call, since it consults no state.
 */
#include "Runtime/Utilities/Argv.h"

bool IsHumanControllingUs()
{
    return true;
}
