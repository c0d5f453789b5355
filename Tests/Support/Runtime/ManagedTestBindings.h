#pragma once

#include "Runtime/Scripting/BindingUnit.h"

#include <vector>

// The internal calls a managed test program adds for its tests (probes that hand values to
// native helpers and back). A test source file declares one static ManagedTestBindingUnit per
// unit; the harness registers every unit once the runtime runs, before any test.
class ManagedTestBindingUnit
{
public:
    explicit ManagedTestBindingUnit(const BindingUnit& unit);
};

// Every unit the program declared, in the order of construction.
const std::vector<const BindingUnit*>& GetManagedTestBindingUnits();

// Defines Register_VektuTests_<area>_<probeClass>_<member>, which registers `function` as the
// internal call "VektuTests.<area>.<probeClass>::<member>" of a test probe class.
#define VEKTU_TEST_PROBE_REGISTRAR(area, probeClass, member, function)                             \
    void Register_VektuTests_##area##_##probeClass##_##member()                                    \
    {                                                                                              \
        RegisterInternalCall("VektuTests." #area "." #probeClass "::" #member, function);          \
    }
