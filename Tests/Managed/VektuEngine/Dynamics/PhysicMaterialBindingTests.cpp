/*
 * Compares the internal calls registered for PhysicMaterial with a full list of member names,
 * taken from the registry by prefix and stripped of it.
 */
#include "Runtime/Scripting/InternalCallRegistry.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
TEST(PhysicMaterialBindings, SeventeenNamesAreRegisteredOnce)
{
    const std::string prefix = "VektuEngine.PhysicMaterial::";
    std::set<std::string> names;
    size_t registrations = 0;
    for (const InternalCallRegistry::Entry& entry : GetInternalCallRegistry().Entries())
        if (entry.name.compare(0, prefix.size(), prefix) == 0)
        {
            names.insert(entry.name.substr(prefix.size()));
            ++registrations;
        }
    // The set comparison below cannot see a name registered twice, as the set holds it once. The
    // count does: one doubled name would make it 18.
    EXPECT_EQ(registrations, 17u);
    EXPECT_EQ(names,
              (std::set<std::string>{
                  "Internal_CreateDynamicsMaterial", "get_dynamicFriction", "set_dynamicFriction",
                  "get_staticFriction", "set_staticFriction", "get_bounciness", "set_bounciness",
                  "INTERNAL_get_frictionDirection2", "INTERNAL_set_frictionDirection2",
                  "get_dynamicFriction2", "set_dynamicFriction2", "get_staticFriction2",
                  "set_staticFriction2", "get_frictionCombine", "set_frictionCombine",
                  "get_bounceCombine", "set_bounceCombine"}));
}
} // namespace
