/*
 * Checks the table of navigation layers held by the fixture: its values after a reset, access by
 * index and by name, refusal of bad indices and non-finite costs, and the layout of its stored
 * record. Most tests work on the fixture's own table, while the one on non-finite costs also sends
 * a second table through bytes and back, so that bad values arrive without passing the setter.
 * Where a report is part of the result, a log capture counts the messages as well.
 */
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Runtime/NavMesh/NavigationTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

class NavMeshLayersTest : public NavigationTest
{
};

TEST_F(NavMeshLayersTest, ResetGivesTheBuiltInLayersAndKeepsUserNames)
{
    struct Row
    {
        unsigned index;
        const char* name;
        float cost;
        int editType;
    };
    // Edit types combine two bits: 2 leaves the cost editable and 1 the name, so 0 locks both and
    // 3 = 1 + 2 opens both. Entry 31 is the last of the table.
    const Row rows[] = {{0, "Default", 1, 2},
                        {1, "Not Walkable", 1, 0},
                        {2, "Jump", 2, 2},
                        {3, "", 1, 3},
                        {31, "", 1, 3}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(m_Layers->GetLayer(row.index).name, row.name) << row.index;
        EXPECT_EQ(m_Layers->GetLayerCost(row.index), row.cost) << row.index;
        EXPECT_EQ(m_Layers->GetLayer(row.index).editType, row.editType) << row.index;
    }

    // A user layer's name survives a reset; costs do not.
    m_Layers->GetLayer(4).name = "Water";
    m_Layers->SetLayerCost(4, 7);
    m_Layers->SetLayerCost(0, 3);
    m_Layers->Reset();
    EXPECT_EQ(m_Layers->GetLayer(4).name, "Water");
    EXPECT_EQ(m_Layers->GetLayerCost(4), 1);
    EXPECT_EQ(m_Layers->GetLayerCost(0), 1);
}

TEST_F(NavMeshLayersTest, IndicesOutOfBoundsAreReported)
{
    // 32 is the first index past the table; unsigned(-1) wraps to the largest unsigned value,
    // which catches a bounds test done on a signed number.
    for (unsigned index : {32U, unsigned(-1)})
    {
        LogCapture log;
        EXPECT_EQ(m_Layers->GetLayerCost(index), 0) << index;
        m_Layers->SetLayerCost(index, 4);
        // One report from the read and one from the write. The capture is created inside the loop,
        // so the count starts at zero for each index.
        ASSERT_EQ(log.Messages().size(), 2U) << index;
        EXPECT_EQ(log.Messages()[0].text, "Index out of bounds");
        EXPECT_NE(log.Console().find("NavMeshLayers"), std::string::npos) << log.Console();
    }
    // The refused writes carried a 4; had one been clamped to the last entry, it would show here.
    EXPECT_EQ(m_Layers->GetLayerCost(31), 1);
}

TEST_F(NavMeshLayersTest, LayersByName)
{
    struct Case
    {
        const char* name;
        int index;
    };
    // -1 stands for no match, and "jump" against "Jump" shows that the comparison minds case.
    const Case cases[] = {{"Jump", 2}, {"jump", -1}, {"", 3}, {"Default", 0}, {"Nowhere", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(m_Layers->GetNavMeshLayerFromName(c.name), c.index) << c.name;
}

TEST_F(NavMeshLayersTest, CostsThatAreNotFiniteNeverReachASearch)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    for (float cost : {kNaN, kInf, -kInf})
    {
        LogCapture log;
        m_Layers->SetLayerCost(5, cost);
        EXPECT_EQ(m_Layers->GetLayerCost(5), 1);
        EXPECT_EQ(log.Messages().size(), 1U);
    }

    // Stored ones read as 1, with one report for the whole table.
    NavMeshLayers* stored = NewObject<NavMeshLayers>();
    Adopt(stored);
    stored->Reset();
    // The bytes come from a freshly reset table, so the offsets below depend on the lengths of the
    // three built-in names.
    dynamic_array<unsigned char> bytes = WriteObject(*stored);
    // Each entry stores a name (4 bytes when empty, 8 for up to 4 characters and so on), then
    // its cost and edit type; patch the costs of entries 3 and 4, both of empty name.
    const size_t builtins = (4 + 8) + 8 + (4 + 12) + 8 + (4 + 4) + 8;
    // The built-ins take 12 + 8 + 16 + 8 + 8 + 8 = 60 bytes. Entry 3 puts its cost after a 4-byte
    // name, at 64; the whole entry is 12 bytes long, so the cost of entry 4 is at 60 + 12 + 4 =
    // 76.
    const size_t entry3Cost = builtins + 4, entry4Cost = builtins + 12 + 4;
    std::memcpy(&bytes[entry3Cost], &kNaN, 4);
    std::memcpy(&bytes[entry4Cost], &kInf, 4);
    // Created after the reset and the write, so that the count covers just the read and the
    // wake-up.
    LogCapture log;
    ReadObject(*stored, bytes);
    stored->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(stored->GetLayerCost(3), 1);
    EXPECT_EQ(stored->GetLayerCost(4), 1);
    EXPECT_EQ(stored->GetLayerCost(2), 2);
    EXPECT_EQ(log.Messages().size(), 1U) << log.Console();
}

TEST_F(NavMeshLayersTest, StoredRecordAndMetaFlags)
{
    const TypeTree tree = DescribeValue(*m_Layers);
    ASSERT_EQ(tree.m_Children.size(), 32U);
    EXPECT_EQ(Child(tree, 0).m_FieldName, "Built-in Layer 0");
    EXPECT_EQ(Child(tree, 2).m_FieldName, "Built-in Layer 2");
    EXPECT_EQ(Child(tree, 3).m_FieldName, "User Layer 0");
    // User layers are numbered from the first entry after the built-ins: 31 - 3 = 28.
    EXPECT_EQ(Child(tree, 31).m_FieldName, "User Layer 28");
    EXPECT_EQ(Child(tree, 5).m_TypeName, "NavMeshLayerData");
    struct Flags
    {
        size_t entry;
        TransferMetaFlags name, cost;
    };
    // Not Walkable edits nothing, Default and Jump only their costs, user layers both.
    const Flags rows[] = {{0, 16, 0}, {1, 16, 16}, {2, 16, 0}, {3, 0, 0}};
    for (const Flags& row : rows)
    {
        const TypeTree& entry = Child(tree, row.entry);
        EXPECT_EQ(FieldLines(entry),
                  (std::vector<std::string>{"name string", "cost float", "editType int"}));
        EXPECT_EQ(GivenFlags(Child(entry, 0)), row.name) << row.entry;
        EXPECT_EQ(GivenFlags(Child(entry, 1)), row.cost) << row.entry;
        // 17 is the 16 seen on locked names and costs plus 1; the edit type carries both in each
        // of the sampled entries, user layers included.
        EXPECT_EQ(GivenFlags(Child(entry, 2)), 17U) << row.entry;
    }
}
