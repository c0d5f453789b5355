/*
 * Checks how a mesh filter hands its mesh to the mesh renderer on the same game object: when the
 * mesh is set, when a renderer is added later, after loading, and when the filter makes its own
 * copy. The filter's shared mesh and the renderer's cached mesh are separate state, so the tests
 * read them separately. The last test pins the stored field order and the old names still accepted
 * on reading.
 */
#include "Runtime/Filters/MeshFilter.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/RendererTestSupport.h"
#include "Tests/Support/Runtime/MeshForTests.h"

#include <gtest/gtest.h>

namespace
{
// Game objects with a mesh filter, and meshes destroyed after the test.
class MeshFilterTest : public RendererTestBase
{
protected:
    // Meshes are looked up by instance ID, so one that is already gone comes back as null and is
    // skipped, where a kept pointer would dangle.
    void TearDown() override
    {
        RendererTestBase::TearDown();
        for (int instanceID : m_Meshes)
            if (Object* mesh = Object::IDToPointer(instanceID))
                DestroySingleObject(mesh);
    }

    Mesh& MakeMesh(const char* name)
    {
        Mesh* mesh = NewMesh();
        mesh->SetName(name);
        // The quad gives the mesh four vertices, which the copy test counts.
        MakeQuad(*mesh, 0, 0, 1, 1);
        m_Meshes.push_back(mesh->GetInstanceID());
        return *mesh;
    }

    MeshFilter& MakeFilter(const std::string& name)
    {
        return MakeGameObject(name, "MeshFilter").GetComponentT<MeshFilter>();
    }

    static MeshRenderer& AddRenderer(MeshFilter& filter)
    {
        std::string error;
        Vektu::Component* added = AddComponent(*filter.GetGameObject(), "MeshRenderer", &error);
        EXPECT_NE(added, nullptr) << error;
        return *static_cast<MeshRenderer*>(added);
    }

private:
    std::vector<int> m_Meshes;
};

TEST_F(MeshFilterTest, TheMeshReachesTheRendererWhenSetAndWhenARendererJoins)
{
    Mesh& first = MakeMesh("first");
    Mesh& second = MakeMesh("second");
    MeshFilter& filter = MakeFilter("f");
    filter.SetSharedMesh(&first);
    // A renderer added later takes the filter's mesh.
    MeshRenderer& renderer = AddRenderer(filter);
    EXPECT_EQ(renderer.GetSharedMesh(), PPtr<Mesh>(&first));
    EXPECT_EQ(renderer.GetCachedMesh(), &first);

    filter.SetSharedMesh(&second);
    EXPECT_EQ(filter.GetSharedMesh(), PPtr<Mesh>(&second));
    EXPECT_EQ(renderer.GetCachedMesh(), &second);
    // Null is handed on like any other mesh, so the renderer does not keep the previous one.
    filter.SetSharedMesh(nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
}

TEST_F(MeshFilterTest, AfterLoadingTheFilterHandsOnItsStoredMesh)
{
    Mesh& stored = MakeMesh("stored");
    Mesh& other = MakeMesh("other");
    MeshFilter& filter = MakeFilter("f");
    MeshRenderer& renderer = AddRenderer(filter);
    filter.SetSharedMesh(&stored);
    // The bytes are taken while "stored" is set. Switching to "other" afterwards means that a read
    // which did nothing would fail the test.
    const dynamic_array<unsigned char> bytes = WriteObject(filter, kTransferCloning);
    filter.SetSharedMesh(&other);

    ASSERT_EQ(ReadObject(filter, bytes, kTransferCloning), bytes.size());
    EXPECT_EQ(renderer.GetCachedMesh(), &other) << "nothing is handed on before the awake";
    // Reading fills the filter's own field; this call hands the mesh to the renderer.
    filter.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(renderer.GetCachedMesh(), &stored);
}

TEST_F(MeshFilterTest, TheInstantiatedMeshIsAPrivateCopyThatBecomesTheFiltersMesh)
{
    Mesh& shared = MakeMesh("Rock");
    MeshFilter& filter = MakeFilter("f");
    MeshRenderer& renderer = AddRenderer(filter);
    filter.SetSharedMesh(&shared);
    Mesh* copy = filter.GetInstantiatedMesh();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &shared);
    EXPECT_STREQ(copy->GetName(), "Rock Instance");
    EXPECT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(filter.GetSharedMesh(), PPtr<Mesh>(copy));
    EXPECT_EQ(renderer.GetCachedMesh(), copy);
    EXPECT_EQ(filter.GetInstantiatedMesh(), copy) << "already the filter's own";

    filter.SetInstantiatedMesh(&shared);
    EXPECT_EQ(renderer.GetCachedMesh(), &shared);
    // The copy was not made by MakeMesh, so TearDown does not know it and the test destroys it.
    // The filter gets the shared mesh back first, so it no longer uses the copy.
    DestroySingleObject(copy);
}

TEST_F(MeshFilterTest, TheMeshIsStoredAfterTheComponentAndReadUnderItsOldName)
{
    MeshFilter& filter = MakeFilter("f");
    const TypeTree tree = DescribeObject(filter);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_FieldName + " " + child.m_TypeName);
    EXPECT_EQ(fields,
              (std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Mesh PPtr<Mesh>"}));

    // The key is the class with its current field name, and the value holds the older names.
    const auto names = gAllowNameConversion.find(std::make_pair("MeshFilter", "m_Mesh"));
    ASSERT_NE(names, gAllowNameConversion.end());
    EXPECT_EQ(names->second.count("m_LodMesh"), 1u);
    // The field's type was renamed too, so old data needs this second entry as well as the name.
    const auto types = gAllowTypeNameConversions.equal_range("PPtr<LodMesh>");
    ASSERT_NE(types.first, types.second);
    EXPECT_STREQ(types.first->second, "PPtr<Mesh>");
}
} // namespace
