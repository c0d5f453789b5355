/*
 * Scans every registry entry for the ConstantForce prefix and compares what follows it with the
 * eight expected accessor names.
 */
#include "Runtime/Scripting/InternalCallRegistry.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
TEST(ConstantForceBindings, EightNamesAreRegisteredOnce)
{
    const std::string prefix = "VektuEngine.ConstantForce::";
    // The set folds duplicates together, so registrations are counted apart: a name registered
    // twice leaves the set at eight but brings the count to nine.
    std::set<std::string> names;
    size_t registrations = 0;
    for (const InternalCallRegistry::Entry& entry : GetInternalCallRegistry().Entries())
        if (entry.name.compare(0, prefix.size(), prefix) == 0)
        {
            names.insert(entry.name.substr(prefix.size()));
            ++registrations;
        }
    EXPECT_EQ(registrations, 8u);
    EXPECT_EQ(names, (std::set<std::string>{
                         "INTERNAL_get_force", "INTERNAL_set_force", "INTERNAL_get_relativeForce",
                         "INTERNAL_set_relativeForce", "INTERNAL_get_torque", "INTERNAL_set_torque",
                         "INTERNAL_get_relativeTorque", "INTERNAL_set_relativeTorque"}));
}
} // namespace
