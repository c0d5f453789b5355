/*
 * Registers script internal calls by walking a table of binding units in order.
 */
#include "Libraries/RegisterMonoModules.h"

#include "Runtime/Scripting/InternalCallRegistry.h"

void RegisterMonoModules() {}

void RegisterAllStrippedInternalCalls()
{
    // The table carries no count, so its last entry must be null.
    for (const BindingUnit* const* unit = gBindingUnits; *unit != nullptr; ++unit)
        RegisterBindingUnit(**unit);
}
