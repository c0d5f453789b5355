/*
 * Collects binding units in one list, filled by constructors and read by the harness.
 */
#include "Tests/Support/Runtime/ManagedTestBindings.h"

namespace
{
std::vector<const BindingUnit*>& Units()
{
    // Built on first use, so static units in other source files can register in whatever order
    // they are constructed.
    static std::vector<const BindingUnit*> units;
    return units;
}
} // namespace

ManagedTestBindingUnit::ManagedTestBindingUnit(const BindingUnit& unit)
{
    Units().push_back(&unit);
}

const std::vector<const BindingUnit*>& GetManagedTestBindingUnits()
{
    return Units();
}
