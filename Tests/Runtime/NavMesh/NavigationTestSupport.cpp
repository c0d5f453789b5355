/*
 * Makes real engine objects for navigation tests and notes their instance IDs for cleanup. SetUp
 * installs a fresh layer table before a test body runs, and both mesh helpers end in the same
 * steps: adopt, hand over the bytes, wake. TearDown releases the manager first and then destroys
 * the objects, newest first.
 */
#include "Tests/Runtime/NavMesh/NavigationTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <string>

void NavigationTest::SetUpTestSuite()
{
    InitializeObjectModelForTests();
}

void NavigationTest::SetUp()
{
    m_Layers = static_cast<NavMeshLayers*>(
        Object::Produce(ClassID(NavMeshLayers), 0, kMemBaseObject, kCreateOnMainThread));
    m_Layers->Reset();
    Adopt(m_Layers);
    SetManagerPtrInContext(ManagerContext::kNavMeshLayers, m_Layers);
}

void NavigationTest::TearDown()
{
    // Must come before the loop, while the meshes still exist.
    GetNavMeshManager().Initialize(nullptr, nullptr);
    // Settings and links first, so that no mesh outlives a link bound to it.
    std::reverse(m_Made.begin(), m_Made.end());
    // IDs are kept instead of pointers, so an object that a test has already destroyed is skipped
    // when its lookup gives null.
    for (int id : m_Made)
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    m_Made.clear();
}

NavMesh* NavigationTest::NewNavMesh(const std::vector<uint8_t>& bytes)
{
    NavMesh* mesh = static_cast<NavMesh*>(
        Object::Produce(ClassID(NavMesh), 0, kMemBaseObject, kCreateOnMainThread));
    Adopt(mesh);
    mesh->SetMeshData(bytes.data(), bytes.size());
    mesh->AwakeFromLoad(kDidLoadFromDisk);
    return mesh;
}

NavMesh* NavigationTest::NewNavMesh(const NavMeshTileWriterInput& input,
                                    NavMeshWriterOutput* written)
{
    NavMeshWriterOutput output;
    std::string error;
    EXPECT_TRUE(WriteNavMesh(input, &output, &error)) << error;
    if (written != nullptr)
        *written = output;
    return NewNavMesh(output.set);
}

NavMeshSettings* NavigationTest::InstallSettings(NavMesh* mesh, AwakeFromLoadMode mode)
{
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(
        Object::Produce(ClassID(NavMeshSettings), 0, kMemBaseObject, kCreateOnMainThread));
    Adopt(settings);
    settings->SetNavMesh(PPtr<NavMesh>(mesh));
    // The mesh reference and the manager slot are both set before the wake, so AwakeFromLoad finds
    // them in place.
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
    settings->AwakeFromLoad(mode);
    return settings;
}
