#pragma once

#include "Runtime/NavMesh/NavMesh.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class NavMeshLayers;
class NavMeshSettings;

// The object model with a fresh layer table in its slot; every object a test makes through it
// is destroyed afterwards, and the crowd is purged.
class NavigationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A mesh asset of the bytes, woken as the loader wakes one.
    NavMesh* NewNavMesh(const std::vector<uint8_t>& bytes);
    // A mesh asset of the written input; the writer's output goes to written when given.
    NavMesh* NewNavMesh(const NavMeshTileWriterInput& input,
                        NavMeshWriterOutput* written = nullptr);
    // A settings manager naming the mesh, in its slot, woken with the mode.
    NavMeshSettings* InstallSettings(NavMesh* mesh, AwakeFromLoadMode mode = kDidLoadFromDisk);
    void Adopt(Object* object) { m_Made.push_back(object->GetInstanceID()); }

    NavMeshLayers* m_Layers = nullptr;

private:
    std::vector<int> m_Made;
};
