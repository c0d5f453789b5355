/*
 * Checks the registration table of the navigation script classes against a hand-written list of
 * names and totals. For each class the test fetches a map from member name to registrations,
 * compares both the total and the number of distinct names with the expected count, then looks up
 * every listed name. The checks complement each other: the counts catch duplicates and extras, the
 * lookups catch a wrong name that leaves the counts intact.
 */
#include "Tests/Support/Runtime/RegisteredMembersForTests.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
struct ClassNames
{
    const char* className;
    // Written by hand and not compared with members.size(), so a new binding needs both a higher
    // count and its name in the list; with the count alone raised, the test would pass without
    // naming the new member.
    size_t count;
    std::vector<const char*> members;
};

TEST(NavMeshBindingsTest, EveryNavigationNameIsRegisteredOnce)
{
    const ClassNames classes[] = {
        {"NavMeshAgent",
         57,
         {"INTERNAL_CALL_SetDestination",
          "INTERNAL_get_destination",
          "INTERNAL_set_destination",
          "get_stoppingDistance",
          "set_stoppingDistance",
          "INTERNAL_get_velocity",
          "INTERNAL_set_velocity",
          "INTERNAL_get_nextPosition",
          "INTERNAL_set_nextPosition",
          "INTERNAL_get_steeringTarget",
          "INTERNAL_get_desiredVelocity",
          "get_remainingDistance",
          "get_baseOffset",
          "set_baseOffset",
          "get_isOnOffMeshLink",
          "ActivateCurrentOffMeshLink",
          "GetCurrentOffMeshLinkDataInternal",
          "CompleteOffMeshLink",
          "get_autoTraverseOffMeshLink",
          "set_autoTraverseOffMeshLink",
          "get_autoRepath",
          "set_autoRepath",
          "get_hasPath",
          "get_pathPending",
          "get_isPathStale",
          "get_pathStatus",
          "INTERNAL_get_pathEndPosition",
          "INTERNAL_CALL_Move",
          "Stop",
          "Resume",
          "ResetPath",
          "SetPath",
          "CopyPathTo",
          "FindClosestEdge",
          "INTERNAL_CALL_Raycast",
          "INTERNAL_CALL_CalculatePathInternal",
          "SamplePathPosition",
          "GetLayerCost",
          "SetLayerCost",
          "get_walkableMask",
          "set_walkableMask",
          "get_speed",
          "set_speed",
          "get_angularSpeed",
          "set_angularSpeed",
          "get_acceleration",
          "set_acceleration",
          "get_updatePosition",
          "set_updatePosition",
          "get_updateRotation",
          "set_updateRotation",
          "get_radius",
          "set_radius",
          "get_height",
          "set_height",
          "get_obstacleAvoidanceType",
          "set_obstacleAvoidanceType"}},
        {"OffMeshLink",
         5,
         {"get_activated", "set_activated", "get_occupied", "get_costOverride",
          "set_costOverride"}},
        {"NavMesh",
         7,
         {"INTERNAL_CALL_Raycast", "INTERNAL_CALL_CalculatePathInternal",
          "INTERNAL_CALL_FindClosestEdge", "INTERNAL_CALL_SamplePosition", "GetLayerCost",
          "SetLayerCost", "GetNavMeshLayerFromName"}},
        {"OffMeshLinkData", 1, {"GetOffMeshLinkInternal"}},
        {"NavMeshPath",
         4,
         {".ctor", "DestroyNavMeshPath", "get_status", "CalculateCornersInternal"}},
    };
    for (const ClassNames& names : classes)
    {
        // The expectations do not stop the test, so one run reports the mismatches of every class.
        const std::map<std::string, int> members = RegisteredMembers(names.className);
        EXPECT_EQ(RegistrationCount(members), names.count) << names.className;
        EXPECT_EQ(members.size(), names.count) << names.className;
        // A map's count() is 0 or 1, so this proves presence only. For NavMesh, one misspelt name
        // among seven still gives a size of 7, and only this loop notices it.
        for (const char* member : names.members)
            EXPECT_EQ(members.count(member), 1u)
                << "VektuEngine." << names.className << "::" << member;
    }
}
} // namespace
