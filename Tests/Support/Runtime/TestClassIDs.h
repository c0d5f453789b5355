/*
 * Gives each class that the tests register a compile-time constant for its class ID, and checks
 * the whole set while compiling. One table macro is expanded twice: into global ClassID_
 * constants, and into an array that a constexpr function walks and compares with the player's own
 * class table. The check runs in a static_assert in this header, so a bad row stops every source
 * file that includes it from compiling. A new test class therefore needs nothing here but its row,
 * placed where its ID belongs in the order.
 */
#pragma once

#include "Runtime/BaseClasses/ClassIDs.h"

#include <iterator>

// The class IDs of the classes the tests register, all in one table: each is an ID that no class
// of the player uses, and no two share one, so a test program may link any of them together (a
// second registration under a taken ID would be ignored and its objects made as the first class).
// The IDs rise down the table, so that a derived test class has a higher ID than its base.
#define VEKTU_TEST_CLASS_TABLE(CLASS)                                                              \
    CLASS(171, MeshUserForTests)                                                                   \
    CLASS(172, TransformListener)                                                                  \
    CLASS(173, ReferenceHolder)                                                                    \
    CLASS(174, PreCullProbe)                                                                       \
    CLASS(175, TestListener)                                                                       \
    CLASS(176, HookComponent)                                                                      \
    CLASS(177, TestTexture)                                                                        \
    CLASS(178, ReferencingComponent)                                                               \
    CLASS(179, BoxRenderer)                                                                        \
    CLASS(187, DrawNotingRenderer)                                                                 \
    CLASS(188, TestRenderer)                                                                       \
    CLASS(189, DerivedTestListener)                                                                \
    CLASS(190, StoredTestComponent)                                                                \
    CLASS(200, CloneProbe)                                                                         \
    CLASS(201, WillRenderProbe)                                                                    \
    CLASS(202, ScriptLikeComponent)                                                                \
    CLASS(203, LinkedAsset)                                                                        \
    CLASS(204, BoundsRenderer)                                                                     \
    CLASS(206, StoredTestObject)                                                                   \
    CLASS(207, TestBehaviour)                                                                      \
    CLASS(208, RenderMessageProbe)                                                                 \
    CLASS(209, ImagedTestObject)                                                                   \
    CLASS(210, ImageFilterProbe)                                                                   \
    CLASS(211, UploadProbeTexture)                                                                 \
    CLASS(212, AssetUser)                                                                          \
    CLASS(213, TestLevelManager)                                                                   \
    CLASS(214, DestroyingEmitter)                                                                  \
    CLASS(215, NetworkMessageRecorder)                                                             \
    CLASS(216, AnimatedFieldsProbe)                                                                \
    CLASS(217, TerrainChangeRecorder)                                                              \
    CLASS(218, ParticleCollisionRecorder)                                                          \
    CLASS(219, ComponentWithoutCodeForTests)

// The row (171, MeshUserForTests) becomes constexpr int ClassID_MeshUserForTests = 171; constexpr
// gives the constant internal linkage, so several sources of one program can include the header
// without a clash at link time.
#define VEKTU_TEST_CLASS_ID_CONSTANT(classID, name) constexpr int ClassID_##name = classID;
VEKTU_TEST_CLASS_TABLE(VEKTU_TEST_CLASS_ID_CONSTANT)
#undef VEKTU_TEST_CLASS_ID_CONSTANT

namespace TestClassIDs
{
// Both element macros reduce a row to its ID and a comma; the comma left after the last row is
// allowed in a braced list. The player's table passes five arguments for each row, so it needs a
// macro of its own.
#define VEKTU_TEST_CLASS_ID_ELEMENT(classID, name)                                 classID,
#define VEKTU_PLAYER_CLASS_ID_ELEMENT(classID, name, baseName, isAbstract, status) classID,
constexpr int kTest[] = {VEKTU_TEST_CLASS_TABLE(VEKTU_TEST_CLASS_ID_ELEMENT)};
constexpr int kPlayer[] = {VEKTU_CLASS_TABLE(VEKTU_PLAYER_CLASS_ID_ELEMENT)};
#undef VEKTU_PLAYER_CLASS_ID_ELEMENT
#undef VEKTU_TEST_CLASS_ID_ELEMENT

// A single pass is enough to rule out duplicates, since each ID must be strictly greater than the
// one before it. Gaps, such as the one from 179 to 187, are accepted.
constexpr bool AreFreeAndRising()
{
    for (int i = 0; i < static_cast<int>(std::size(kTest)); ++i)
    {
        // The first row has no predecessor and is compared with 0, so IDs must be positive: 171 >
        // 0 passes, then 172 > 171. Swapping the rows of 179 and 187 would fail at 179 <= 187. The
        // upper limit is exclusive: an ID equal to kLargestRuntimeClassID is refused too.
        if (kTest[i] <= (i > 0 ? kTest[i - 1] : 0) || kTest[i] >= kLargestRuntimeClassID)
            return false;
        // The player's IDs are searched in full for each test ID, so this part does not depend on
        // the order of the player's table.
        for (int player : kPlayer)
            if (player == kTest[i])
                return false;
    }
    return true;
}
static_assert(AreFreeAndRising(), "a test class ID is taken by the player, or out of order");
} // namespace TestClassIDs
