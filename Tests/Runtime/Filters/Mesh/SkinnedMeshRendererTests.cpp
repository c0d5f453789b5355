// The skinned mesh renderer on the headless device: bone poses and bounds, the quality of the
// blend, the frame's skinning pass and drawing a bent bar in pixels.
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/VBO.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const char* const kBindPoseError =
    "Number of bind poses doesn't match number of bones in skinned mesh.";

::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected)
{
    // The largest absolute difference of the three components must stay below 1e-4. A NaN from
    // SkinnedPosition makes the comparison false, so a renderer without a skin buffer fails the
    // check instead of passing by accident.
    const Vector3f delta = actual - expected;
    if (std::max(std::abs(delta.x), std::max(std::abs(delta.y), std::abs(delta.z))) < 1e-4F)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Gives the vertex wholly to one bone by filling slot 0 with weight 1. The other slots keep what
// default construction leaves in them.
BoneInfluence OneBone(int bone)
{
    BoneInfluence influence;
    influence.weight[0] = 1.0F;
    influence.boneIndex[0] = bone;
    return influence;
}

Matrix4x4f Translation(const Vector3f& offset)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(offset);
    return matrix;
}

// A renderer with its bones, a lower one at the origin and an upper one at the joint below it,
// skinning a bar, its lower half on the lower bone.
struct Rig
{
    // These are plain pointers that own nothing. The mesh belongs to the fixture's list and is
    // destroyed in TearDown, or earlier through DestroyMeshNow, after which this pointer dangles.
    SkinnedMeshRenderer* renderer;
    Transform* lower;
    Transform* upper;
    Mesh* mesh;
};

// The render loop's device and camera, with a level scene for the renderers.
class SkinnedMeshRendererTest : public RenderLoopTestBase
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base's, and googletest calls only the one it finds
        // through the fixture class, so the base's suite set-up has to be called by hand.
        RenderLoopTestBase::SetUpTestSuite();
        Renderer::InitStaticObjects();
    }
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        // The scene is produced by class id and reset by hand, then put into the manager context,
        // where the renderers look for the scene they join. It has to be there before a test calls
        // Renderer::UpdateAllRenderers.
        m_Scene = static_cast<Vektu::Scene*>(
            Object::Produce(ClassID(Scene), 0, kMemBaseObject, kCreateOnMainThread));
        m_Scene->Reset();
        SetManagerPtrInContext(ManagerContext::kScene, m_Scene);
        // Draw hands these bindings to Render. Position and colour are both bound, so a change of
        // the mesh's colours shows in the pixels, which TheMeshIsUploadedOncePerChange relies on.
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
    }
    void TearDown() override
    {
        // The base's tear-down runs while the scene and the quality settings are still registered.
        // The meshes follow, then one more renderer update, and only then are the managers taken
        // away, so that whatever still has to leave the scene finds it there.
        RenderLoopTestBase::TearDown();
        for (Mesh* mesh : m_Meshes)
            DestroyMesh(mesh);
        Renderer::UpdateAllRenderers();
        // Each manager is taken out of the context before it is destroyed, so the context never
        // points at a deleted object. m_Quality is still null in tests that never called
        // UseQualitySettings.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroySingleObject(m_Quality);
        SetManagerPtrInContext(ManagerContext::kScene, nullptr);
        DestroySingleObject(m_Scene);
    }

    Vektu::GameObject& MakeGameObject(const std::string& name, const char* component)
    {
        // The component names form a list ended by a null pointer. A null component therefore ends
        // the list early, which is how MakeBone gets an object with nothing but a Transform.
        Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", component, nullptr);
        Keep(gameObject);
        return gameObject;
    }
    Transform& MakeBone(const std::string& name, const Vector3f& position,
                        Transform* parent = nullptr)
    {
        Transform& bone = MakeGameObject(name, nullptr).GetComponentT<Transform>();
        if (parent != nullptr)
            bone.SetParent(parent);
        // The position is set after the parent, so it is applied with the hierarchy already in
        // place. Set the other way round, attaching to a parent could change what the position
        // means.
        bone.SetPosition(position);
        return bone;
    }
    SkinnedMeshRenderer& MakeRenderer(const std::string& name)
    {
        return MakeGameObject(name, "SkinnedMeshRenderer").GetComponentT<SkinnedMeshRenderer>();
    }
    Mesh& MakeMesh()
    {
        // Each mesh is recorded as it is made, so TearDown can destroy it. Tests that delete a
        // mesh themselves have to go through DestroyMeshNow to keep the list right.
        m_Meshes.push_back(NewMesh());
        return *m_Meshes.back();
    }
    void DestroyMeshNow(Mesh* mesh)
    {
        // The mesh leaves the list first, or TearDown would destroy it a second time. It must have
        // come from MakeMesh: for any other pointer std::find returns end(), which erase must not
        // be given.
        m_Meshes.erase(std::find(m_Meshes.begin(), m_Meshes.end(), mesh));
        DestroyMesh(mesh);
    }

    // A bar standing upright through the joint, its halves `length` long: eight vertices, the
    // joint row twice, 0-3 on the lower bone at the origin, 4-7 on the upper one at the joint.
    Mesh& MakeBarMesh(const Vector3f& joint, float halfWidth, float length)
    {
        Mesh& mesh = MakeMesh();
        const Vector3f left(-halfWidth, 0, 0);
        const Vector3f right(halfWidth, 0, 0);
        const Vector3f down(0, -length, 0);
        const Vector3f up(0, length, 0);
        // For the default joint (32, 32), half width 4 and length 24, vertex 0 is (28, 8),
        // vertices 2 and 4 are both (28, 32), and vertex 6 is (28, 56). Many tests follow vertex
        // 6, the upper left corner, because it moves furthest when the upper bone turns.
        const Vector3f positions[8] = {joint + down + left, joint + down + right, joint + left,
                                       joint + right,       joint + left,         joint + right,
                                       joint + up + left,   joint + up + right};
        EXPECT_TRUE(mesh.SetVertices(positions, 8));
        // Two triangles for each half, and no triangle mixes vertices of both bones. The halves
        // therefore stay rigid rectangles, and a bend shows only as a turn of the second one.
        const uint16_t triangles[12] = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
        EXPECT_TRUE(mesh.SetTriangles(triangles, 12, 0, false));
        // A bind pose takes a vertex from the mesh's space into its bone's space at rest. The
        // lower bone rests at the origin, so its pose is the identity; the upper one rests at the
        // joint, so its pose moves the joint to the origin. With the bones at rest the two cancel
        // and the bar is skinned onto its own vertices.
        const Matrix4x4f bindposes[2] = {Matrix4x4f::identity, Translation(-joint)};
        mesh.SetBindposes(bindposes, 2);
        const BoneInfluence weights[8] = {OneBone(0), OneBone(0), OneBone(0), OneBone(0),
                                          OneBone(1), OneBone(1), OneBone(1), OneBone(1)};
        // The bind poses are set before the weights, so that both bones the weights name already
        // exist on the mesh. BonesThatDoNotMatchTheMeshAreRefusedAndNotDrawn changes the poses
        // afterwards to get a mismatch.
        EXPECT_TRUE(mesh.SetBoneWeights(weights, 8));
        return mesh;
    }

    // The bar of 8 x 48 pixels standing on (28, 8) unless told otherwise.
    Rig MakeRig(const std::string& name, const Vector3f& joint = Vector3f(32, 32, 0),
                float halfWidth = 4, float length = 24)
    {
        // The upper bone is a child of the lower one, and the order of SetBones has to match the
        // bone indices in the mesh: 0 is the lower bone, 1 the upper. The renderer keeps a
        // transform of its own, outside the bones, so turning a bone does not move it.
        Rig rig;
        rig.lower = &MakeBone(name + " lower", Vector3f(0, 0, 0));
        rig.upper = &MakeBone(name + " upper", joint, rig.lower);
        rig.mesh = &MakeBarMesh(joint, halfWidth, length);
        rig.renderer = &MakeRenderer(name);
        rig.renderer->SetBones({rig.lower, rig.upper});
        rig.renderer->SetMesh(rig.mesh);
        return rig;
    }
    // Into the scene, then seen by a cull.
    void SeeInCull(Renderer& renderer)
    {
        // The renderer gets its scene handle only once the update has put it into the scene, so
        // the update comes before the mark. The ASSERT leaves just this helper when it fails; the
        // calling test carries on with the failure recorded.
        Renderer::UpdateAllRenderers();
        ASSERT_TRUE(renderer.IsInScene());
        m_Scene->MarkVisibleThisFrame(renderer.GetSceneHandle());
        m_Scene->NotifyVisible();
    }
    // The frame after the one it was seen in passes without a cull seeing it.
    void LeaveView()
    {
        m_Scene->NotifyInvisible();
        m_Scene->NotifyInvisible();
    }

    QualitySettings& UseQualitySettings()
    {
        // Only tests that depend on the quality level call this. Call it once per test: a second
        // call would overwrite m_Quality, and TearDown would destroy only the later object.
        m_Quality = CreateObjectFromCode<QualitySettings>();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        return *m_Quality;
    }

    // Vertex i of the renderer's skin buffer.
    Vector3f SkinnedPosition(SkinnedMeshRenderer& renderer, int vertex)
    {
        // Reads back what the last skinning wrote by mapping the buffer. Without a buffer the
        // result is NaN, which VectorNear never accepts.
        VBO* buffer = renderer.GetSkinBuffer();
        if (buffer == nullptr)
            return Vector3f(NAN, NAN, NAN);
        VertexBufferData mapped;
        buffer->MapVertexBuffer(mapped);
        // The channel pointer stands at vertex 0's position and successive vertices lie a whole
        // stride apart, since the other channels are interleaved with the positions. The value is
        // copied out with memcpy before the unmap, because the mapped memory must not be read
        // afterwards. The vertex index is not checked against the buffer's size.
        const uint8_t* bytes = static_cast<const uint8_t*>(mapped.channel[kShaderChannelVertex]);
        Vector3f position;
        std::memcpy(&position, bytes + vertex * buffer->GetVertexStride(), sizeof(position));
        buffer->UnmapVertexBuffer();
        return position;
    }

    // A fresh frame with the renderer drawn as the render loop draws it.
    void Draw(SkinnedMeshRenderer& renderer)
    {
        headless.SetUpPixelSpace();
        // The box itself is not used. Asking for it brings the renderer's transform info up to
        // date, so the matrix and transform type read next match the current bones and root.
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GLSetupMatrix(renderer.GetTransformInfo().worldMatrix,
                      renderer.GetTransformInfo().transformType);
        renderer.Render(0, channels);
    }
    ColorRGBA32 Pixel(int x, int y) { return headless.ReadPixel(x, y); }

    ShadeForm::ChannelAssigns channels;

private:
    // The fixture owns the scene, the optional quality settings and the meshes, and TearDown
    // destroys them.
    Vektu::Scene* m_Scene = nullptr;
    QualitySettings* m_Quality = nullptr;
    std::vector<Mesh*> m_Meshes;
};

Quaternionf QuarterTurnClockwise()
{
    // A turn of -90 degrees about z takes (x, y) to (y, -x), so an upright bar points right. For
    // vertex 6 of the default bar, (28, 56) less the joint (32, 32) is (-4, 24), which turns to
    // (24, 4) and lands at (56, 36).
    return AxisAngleToQuaternion(Vector3f(0, 0, 1), -1.5707964F);
}

// --- stored form -----------------------------------------------------------------------------

TEST_F(SkinnedMeshRendererTest, TheFieldsFollowTheRendererFormAndReadBack)
{
    Rig rig = MakeRig("r");
    SkinnedMeshRenderer& renderer = *rig.renderer;
    renderer.SetQuality(2);
    renderer.SetUpdateWhenOffscreen(true);
    renderer.SetRootBone(rig.lower);
    // Centre and extent use six different numbers, so a swapped pair or a mixed-up component would
    // show when the copy is compared. Setting the box by hand also makes it clean, which the copy
    // has to read back as well.
    renderer.SetLocalAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

    const TypeTree tree = DescribeObject(renderer);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_FieldName);
    // The vectors are compared whole, so a field added, lost or moved fails the test. Order and
    // names are part of the stored form, and a deliberate change has to be made here too.
    const std::vector<std::string> expected = {"m_GameObject",
                                               "m_Enabled",
                                               "m_CastShadows",
                                               "m_ReceiveShadows",
                                               "m_LightmapIndex",
                                               "m_LightmapTilingOffset",
                                               "m_Materials",
                                               "m_SubsetIndices",
                                               "m_StaticBatchRoot",
                                               "m_UseLightProbes",
                                               "m_LightProbeAnchor",
                                               "m_Quality",
                                               "m_UpdateWhenOffscreen",
                                               "m_Mesh",
                                               "m_Bones",
                                               "m_RootBone",
                                               "m_AABB",
                                               "m_DirtyAABB"};
    EXPECT_EQ(names, expected);

    SkinnedMeshRenderer& copy = MakeRenderer("copy");
    // Writing and reading use the same cloning flag, so both sides walk the fields alike. The copy
    // starts from the renderer's defaults, which makes the checks below show what was really read.
    ReadObject(copy, WriteObject(renderer, kTransferCloning), kTransferCloning);
    EXPECT_EQ(copy.GetQuality(), 2);
    EXPECT_TRUE(copy.GetUpdateWhenOffscreen());
    EXPECT_EQ(copy.GetMesh(), rig.mesh);
    ASSERT_EQ(copy.GetBones().size(), 2u);
    // References are compared by instance id: the copy has to point at the very same bones as the
    // source, not at duplicates of them.
    EXPECT_EQ(copy.GetBones()[1].GetInstanceID(), rig.upper->GetInstanceID());
    EXPECT_EQ(copy.GetRootBone().GetInstanceID(), rig.lower->GetInstanceID());
    EXPECT_EQ(copy.GetStoredAABB().GetCenter(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy.GetStoredAABB().GetExtent(), Vector3f(4, 5, 6));
    EXPECT_FALSE(copy.IsAABBDirty());

    // Older records named the mesh and the animation flag otherwise.
    for (const auto& [newName, oldName] :
         {std::pair<const char*, const char*>{"m_Mesh", "m_LodMesh"},
          {"m_DisableAnimationWhenOffscreen", "m_Animation"}})
    {
        // The table is keyed by class name and current field name and holds the set of older names
        // accepted for it. The ASSERT has to come first, since the iterator is dereferenced on the
        // next line.
        const auto found = gAllowNameConversion.find({"SkinnedMeshRenderer", newName});
        ASSERT_NE(found, gAllowNameConversion.end()) << newName;
        EXPECT_EQ(found->second.count(oldName), 1u) << newName;
    }
}

TEST_F(SkinnedMeshRendererTest, ResetTakesTheQualityLevelAndAZeroBox)
{
    SkinnedMeshRenderer& renderer = MakeRenderer("r");
    // Each value is moved away from its default first, or the checks after Reset would pass even
    // if it did nothing. Quality 0 stands for following the quality level, as
    // BonesPerVertexFollowTheQualityLevelUnlessSet shows.
    renderer.SetQuality(4);
    renderer.SetUpdateWhenOffscreen(true);
    renderer.SetLocalAABB(AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1)));
    renderer.Reset();
    EXPECT_EQ(renderer.GetQuality(), 0);
    EXPECT_FALSE(renderer.GetUpdateWhenOffscreen());
    EXPECT_EQ(renderer.GetStoredAABB().GetExtent(), Vector3f(0, 0, 0));
    EXPECT_EQ(renderer.GetRendererType(), kRendererSkinnedMesh);
}

// --- quality ---------------------------------------------------------------------------------

// A vertex halfway between two bones at the origin; the second moves 10 along x.
TEST_F(SkinnedMeshRendererTest, BonesPerVertexFollowTheQualityLevelUnlessSet)
{
    QualitySettings& quality = UseQualitySettings();
    Transform& first = MakeBone("first", Vector3f(0, 0, 0));
    Transform& second = MakeBone("second", Vector3f(10, 0, 0));
    Mesh& mesh = MakeMesh();
    MakeQuad(mesh, 0, 0, 1, 1);
    const Matrix4x4f bindposes[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh.SetBindposes(bindposes, 2);
    // boneIndex[0] is not set here, and the test counts on default construction leaving it at 0.
    // Equal weights make the outcome easy to tell apart: a blend gives 0.5 * 0 + 0.5 * 10 = 5
    // along x, while a single bone gives 0, the place of the first bone.
    BoneInfluence halfway;
    halfway.weight[0] = 0.5F;
    halfway.weight[1] = 0.5F;
    halfway.boneIndex[1] = 1;
    const BoneInfluence weights[4] = {halfway, halfway, halfway, halfway};
    ASSERT_TRUE(mesh.SetBoneWeights(weights, 4));
    SkinnedMeshRenderer& renderer = MakeRenderer("r");
    renderer.SetBones({&first, &second});
    renderer.SetMesh(&mesh);

    struct Case
    {
        int quality;
        int levelBlendWeights;
        int bonesPerVertex;
        float skinnedX;
    };
    // Quality 0 takes the level's number, so levels 1, 2 and 4 give 1, 2 and 4 bones. Quality 1
    // stays at one bone under level 4, and quality 4 stays at four under level 1. Two and four
    // bones both give 5, because this vertex has only two influences.
    const Case cases[] = {
        {0, 1, 1, 0.0F}, {0, 2, 2, 5.0F}, {0, 4, 4, 5.0F}, {1, 4, 1, 0.0F}, {4, 1, 4, 5.0F},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.quality) + " at level weights " +
                     std::to_string(test.levelBlendWeights));
        quality.SetBlendWeights(test.levelBlendWeights);
        renderer.SetQuality(test.quality);
        EXPECT_EQ(renderer.GetBonesPerVertexCount(), test.bonesPerVertex);
        // Only a blend of bones needs its normals renormalised.
        renderer.SetTransformInfoDirty();
        // The transform type is worked out together with the bounds, so it was marked dirty and
        // the box is asked for to have it computed anew for this case's quality. The box's value
        // is not checked.
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        EXPECT_EQ(renderer.GetTransformInfo().transformType & kTransformNonUniformScale,
                  test.bonesPerVertex != 1 ? kTransformNonUniformScale : 0);
        // Skins on the spot, without a cull or a frame pass, and asks for positions alone. The
        // result is read back from the buffer right after, so each case sees its own blend.
        ASSERT_TRUE(renderer.SkinMeshImmediate(kShaderChannelsVertex));
        EXPECT_TRUE(VectorNear(SkinnedPosition(renderer, 0), Vector3f(test.skinnedX, 0, 0)));
    }
}

// --- poses and bounds ------------------------------------------------------------------------

TEST_F(SkinnedMeshRendererTest, SkinningMatricesAreBaseTimesPoseTimesBindpose)
{
    Rig rig = MakeRig("r");
    SkinnedMeshRenderer& renderer = *rig.renderer;
    // Only the upper bone turns. Entry 1 of the result must then turn about the joint, while entry
    // 0 stays a plain move by the base.
    rig.upper->SetRotation(QuarterTurnClockwise());
    // The base moves along z, an axis that neither the bones nor the bind poses touch. The 5 in
    // the expected z can therefore come only from the base.
    const Matrix4x4f base = Translation(Vector3f(0, 0, 5));
    Matrix4x4f out[2];
    ASSERT_TRUE(renderer.CalculateSkinningMatrices(base, out, 2));
    // The tip of the upper half turns right about the joint, moved by the base.
    EXPECT_TRUE(VectorNear(out[1].MultiplyPoint3(Vector3f(28, 56, 0)), Vector3f(56, 36, 5)));
    EXPECT_TRUE(VectorNear(out[0].MultiplyPoint3(Vector3f(28, 8, 0)), Vector3f(28, 8, 5)));

    // A bone that does not resolve stands where the base puts it; none resolving fails.
    renderer.SetBones({PPtr<Transform>(), rig.upper});
    ASSERT_TRUE(renderer.CalculateSkinningMatrices(base, out, 2));
    // Entry 0 has the identity as its bind pose, so an unresolved bone leaves just the base: (1,
    // 2, 3) becomes (1, 2, 8). One resolved bone is enough for the call to succeed.
    EXPECT_TRUE(VectorNear(out[0].MultiplyPoint3(Vector3f(1, 2, 3)), Vector3f(1, 2, 8)));
    renderer.SetBones({PPtr<Transform>(), PPtr<Transform>()});
    EXPECT_FALSE(renderer.CalculateSkinningMatrices(base, out, 2));
    EXPECT_FALSE(renderer.CalculateAnimatedPoses(out, 2));
}

TEST_F(SkinnedMeshRendererTest, ADirtyBoxIsComputedFromTheBonesInTheRootBoneSpace)
{
    Rig rig = MakeRig("r");
    SkinnedMeshRenderer& renderer = *rig.renderer;
    // The bar spans x from 28 to 36 in the world. Seen from a root at x = 10 that is 18 to 26, and
    // the world box adds the 10 back to start at 28 again, so a missing or doubled conversion
    // would show.
    Transform& root = MakeBone("root", Vector3f(10, 0, 0));
    renderer.SetRootBone(&root);
    ASSERT_TRUE(renderer.IsAABBDirty());
    AABB local;
    // Asking for the local box computes it when it is dirty, stores it and clears the flag. Later
    // calls then return the stored box.
    renderer.GetSkinnedMeshLocalAABB(local);
    EXPECT_FALSE(renderer.IsAABBDirty());
    EXPECT_TRUE(VectorNear(local.GetMin(), Vector3f(18, 8, 0)));
    EXPECT_TRUE(VectorNear(local.GetMax(), Vector3f(26, 56, 0)));
    AABB world;
    renderer.GetWorldAABB(world);
    EXPECT_TRUE(VectorNear(world.GetMin(), Vector3f(28, 8, 0)));

    // Without a bone to follow the box is empty and stays dirty.
    SkinnedMeshRenderer& lost = MakeRenderer("lost");
    lost.SetMesh(rig.mesh);
    lost.SetBones({PPtr<Transform>(), PPtr<Transform>()});
    lost.GetSkinnedMeshLocalAABB(local);
    EXPECT_EQ(local.GetExtent(), Vector3f(0, 0, 0));
    EXPECT_TRUE(lost.IsAABBDirty());
}

TEST_F(SkinnedMeshRendererTest, BoundsFollowTheBonesOnlyWhenUpdatedOffscreen)
{
    Rig rig = MakeRig("r");
    SkinnedMeshRenderer& renderer = *rig.renderer;
    AABB world;
    // The first query computes the box from the bones at rest and stores it, with its upper corner
    // at (36, 56). It has to come before the turn, or the turned pose would be what is stored.
    renderer.GetWorldAABB(world);
    rig.upper->SetRotation(QuarterTurnClockwise());
    renderer.GetWorldAABB(world);
    EXPECT_TRUE(VectorNear(world.GetMax(), Vector3f(36, 56, 0))) << "the stored box stays";

    // Now the box is computed from the current bones. The lower half still covers (28, 8) to (36,
    // 32), and the turned upper half covers (32, 28) to (56, 36), so together they reach from (28,
    // 8) to (56, 36).
    renderer.SetUpdateWhenOffscreen(true);
    renderer.GetWorldAABB(world);
    EXPECT_TRUE(VectorNear(world.GetMin(), Vector3f(28, 8, 0)));
    EXPECT_TRUE(VectorNear(world.GetMax(), Vector3f(56, 36, 0)));
    AABB local;
    renderer.GetSkinnedMeshLocalAABB(local);
    EXPECT_TRUE(VectorNear(local.GetMax(), Vector3f(56, 36, 0)));
    // The freshly computed box is returned but not written over the stored one, which still has
    // the upright bar's corner. Switching the option off again would go back to that box.
    EXPECT_TRUE(VectorNear(renderer.GetStoredAABB().GetMax(), Vector3f(36, 56, 0)));
}

TEST_F(SkinnedMeshRendererTest, AScaledRootBoneDrawsUnscaledWithScaledBounds)
{
    SkinnedMeshRenderer& renderer = MakeRenderer("r");
    Transform& root = MakeBone("root", Vector3f(3, 0, 0));
    root.SetLocalScale(Vector3f(2, 2, 2));
    renderer.SetRootBone(&root);
    // In the world the centre is 3 + 2 * 1 = 5 and the extent 2 * 1 = 2. The drawing matrix
    // carries only the root's position and rotation, so the local box in the transform info has to
    // take over the scale: centre 2, extent 2.
    renderer.SetLocalAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)));
    AABB world;
    renderer.GetWorldAABB(world);
    const TransformInfo& info = renderer.GetTransformInfo();
    EXPECT_TRUE(VectorNear(info.worldMatrix.GetPosition(), Vector3f(3, 0, 0)));
    EXPECT_TRUE(VectorNear(info.worldMatrix.MultiplyVector3(Vector3f(1, 0, 0)), Vector3f(1, 0, 0)))
        << "no scale in the drawing matrix";
    EXPECT_TRUE(VectorNear(world.GetCenter(), Vector3f(5, 0, 0)));
    EXPECT_TRUE(VectorNear(world.GetExtent(), Vector3f(2, 2, 2)));
    EXPECT_TRUE(VectorNear(info.localAABB.GetCenter(), Vector3f(2, 0, 0)));
    EXPECT_TRUE(VectorNear(info.localAABB.GetExtent(), Vector3f(2, 2, 2)));

    // A mirrored root keeps only its mirroring bit.
    root.SetLocalScale(Vector3f(-1, 1, 1));
    // One bone per vertex keeps the non-uniform scale bit of a blend out of the transform type.
    // The comparison is for the exact value, so that extra bit would fail it.
    renderer.SetQuality(1);
    renderer.SetTransformInfoDirty();
    renderer.GetWorldAABB(world);
    EXPECT_EQ(renderer.GetTransformInfo().transformType, kTransformOddNegativeScale);
}

// --- preparation -----------------------------------------------------------------------------

TEST_F(SkinnedMeshRendererTest, BonesThatDoNotMatchTheMeshAreRefusedAndNotDrawn)
{
    struct Case
    {
        const char* name;
        int bones;
        int bindposes;
        int boneIndex;
    };
    // Bind poses set after the weights may be fewer than the bones the weights name; a
    // negative index can only come from a stored or decompressed mesh.
    const Case cases[] = {
        {"20 bones, 19 bind poses", 20, 19, 0},
        {"index 20 of 20 bones", 20, 20, 20},
        {"a negative index", 20, 20, -1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Mesh& mesh = MakeMesh();
        MakeQuad(mesh, 8, 8, 40, 40);
        const std::vector<Matrix4x4f> bindposes(21, Matrix4x4f::identity);
        // Starts with 21 bind poses so that a weight for bone 20 is accepted by SetBoneWeights.
        // The count the case asks for is set further down, once the weights are in.
        mesh.SetBindposes(bindposes.data(), 21);
        const BoneInfluence weights[4] = {OneBone(0), OneBone(0), OneBone(0),
                                          OneBone(test.boneIndex < 0 ? 0 : test.boneIndex)};
        ASSERT_TRUE(mesh.SetBoneWeights(weights, 4));
        if (test.boneIndex < 0)
        {
            // The negative index is written straight into the stored influences, past the check in
            // SetBoneWeights. The skin cache has to be cleared afterwards, or data derived from
            // the old index could still be used.
            mesh.GetSkinForDecompression()[3].boneIndex[0] = test.boneIndex;
            mesh.ClearSkinCache();
        }
        mesh.SetBindposes(bindposes.data(), static_cast<uint32_t>(test.bindposes));
        Transform& bone = MakeBone("bone", Vector3f(0, 0, 0));
        SkinnedMeshRenderer& renderer = MakeRenderer(test.name);
        // Every slot points at the same bone, since only the number of bones matters here. The
        // valid indices for 20 bones are 0 to 19, so index 20 is the first one out of range.
        renderer.SetBones(std::vector<PPtr<Transform>>(test.bones, PPtr<Transform>(&bone)));
        renderer.SetMesh(&mesh);

        // The capture begins after the set-up, so the expected message has to come from
        // PrepareSkin or later.
        LogCapture log;
        SkinMeshInfo info;
        EXPECT_FALSE(renderer.PrepareSkin(info, kShaderChannelsVertex, 0));
        EXPECT_EQ(info.cachedPose, nullptr);
        EXPECT_TRUE(log.Contains(kBindPoseError));
        // Drawing goes through its own skinning attempt and has to refuse too. Pixel (20, 20) lies
        // inside the quad, so it stays black only when nothing is drawn.
        Draw(renderer);
        EXPECT_TRUE(PixelNear(Pixel(20, 20), kBlack, 2));
    }
}

TEST_F(SkinnedMeshRendererTest, AMeshWithoutBoneWeightsIsReportedAndNotDrawn)
{
    Mesh& mesh = MakeMesh();
    MakeQuad(mesh, 8, 8, 40, 40);
    SkinnedMeshRenderer& renderer = MakeRenderer("r");
    renderer.SetMesh(&mesh);
    LogCapture log;
    Draw(renderer);
    EXPECT_TRUE(log.Contains("SkinnedMeshRenderer requires a mesh with skinning information."));
    EXPECT_TRUE(PixelNear(Pixel(20, 20), kBlack, 2));

    // Without a mesh nothing is said or drawn.
    renderer.SetMesh(nullptr);
    // The message from the first draw has to be dropped, or the check for an empty log would
    // always fail.
    log.Clear();
    Draw(renderer);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SkinnedMeshRendererTest, TheJobSkinsPositionsAndNormalsAndCopiesTheChannelsBetween)
{
    Rig rig = MakeRig("r");
    std::vector<Vector3f> normals(8, Vector3f(0, 0, -1));
    rig.mesh->SetNormals(normals.data(), 8);
    std::vector<Vector2f> uvs(8, Vector2f(0.5F, 0.25F));
    rig.mesh->SetUv(0, uvs.data(), 8);
    SkinMeshInfo info;
    ASSERT_TRUE(rig.renderer->PrepareSkin(
        info, kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsColor, 0));
    // Colours the pass wants are added to the mesh; the vertex is position, normal, colour,
    // uv: 12 + 12 + 4 + 8 bytes.
    EXPECT_EQ(info.inStride, 36);
    EXPECT_EQ(info.outStride, 36);
    // Positions fill bytes 0 to 11 and normals 12 to 23, and both are transformed by the bones.
    // Colour and uv follow from byte 24 and are copied unchanged as one block of 4 + 8 = 12 bytes.
    EXPECT_EQ(info.normalOffset, 12);
    EXPECT_TRUE(info.skinNormals);
    EXPECT_FALSE(info.skinTangents);
    EXPECT_EQ(info.copyDataOffset, 24);
    EXPECT_EQ(info.copyDataSize, 12);
    EXPECT_EQ(info.boneCount, 2);
    EXPECT_EQ(info.vertexCount, 8);
    EXPECT_NE(info.compactSkin, nullptr);
    ASSERT_NE(rig.renderer->GetSkinBuffer(), nullptr);
    // The skinned vertices are rewritten whenever the bones are followed, so the buffer is marked
    // as dynamic and as one that will be mapped.
    EXPECT_EQ(rig.renderer->GetSkinBuffer()->GetVertexOptimizeHint(), VBO::kHintDynamic);
    EXPECT_TRUE(rig.renderer->GetSkinBuffer()->GetExpectMapVertexBuffer());
    // A successful PrepareSkin leaves a pose in info. No skinning is run from it in this test, so
    // the test has to release the pose itself.
    info.ReleasePose();
}

// --- the frame pass --------------------------------------------------------------------------

TEST_F(SkinnedMeshRendererTest, TheFramePassSkinsOnlyWhatCamerasSaw)
{
    Rig seen = MakeRig("seen");
    Rig unseen = MakeRig("unseen");
    // Being seen by a cull is what puts a renderer into the skinning list. The other rig is left
    // out of the marking, so it stays off the list although it is set up in the same way.
    SeeInCull(*seen.renderer);
    EXPECT_TRUE(seen.renderer->IsInSkinningList());
    EXPECT_FALSE(unseen.renderer->IsInSkinningList());

    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    EXPECT_TRUE(VectorNear(SkinnedPosition(*seen.renderer, 6), Vector3f(28, 56, 0)));
    EXPECT_EQ(unseen.renderer->GetSkinBuffer(), nullptr);

    // The bone moves without another cull. The renderer is still on the list, so the next pass
    // follows the bone and vertex 6 goes from (28, 56) to (56, 36).
    seen.upper->SetRotation(QuarterTurnClockwise());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    EXPECT_TRUE(VectorNear(SkinnedPosition(*seen.renderer, 6), Vector3f(56, 36, 0)));

    // The cloth pass leaves renderers without a cloth alone.
    seen.upper->SetRotation(Quaternionf::identity);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth);
    EXPECT_TRUE(VectorNear(SkinnedPosition(*seen.renderer, 6), Vector3f(56, 36, 0)));

    // Off screen it is not skinned ...
    LeaveView();
    EXPECT_FALSE(seen.renderer->IsSeenByCamera());
    EXPECT_FALSE(seen.renderer->IsInSkinningList());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    EXPECT_TRUE(VectorNear(SkinnedPosition(*seen.renderer, 6), Vector3f(56, 36, 0)));

    // ... and back in view, after this frame's pass, its first draw skins it at once.
    SeeInCull(*seen.renderer);
    Draw(*seen.renderer);
    EXPECT_TRUE(VectorNear(SkinnedPosition(*seen.renderer, 6), Vector3f(28, 56, 0)));
    EXPECT_TRUE(PixelNear(Pixel(32, 48), kWhite, 2));
}

// The renderer's transform is the root: moved and turned, so that the draw's result (in the root's
// frame without scale) and the cloth pass's (oriented as the world, relative to the root) differ.
TEST_F(SkinnedMeshRendererTest, ALinkedClothIsSkinnedByTheClothPassIntoProcessorMemory)
{
    Rig rig = MakeRig("r");
    SkinnedMeshRenderer& renderer = *rig.renderer;
    Transform& root = renderer.GetTransform();
    root.SetPosition(Vector3f(5, 0, 0));
    root.SetRotation(QuarterTurnClockwise());
    // A cloth of no game object: linked by hand, it takes the buffers and leaves them as skinned.
    Vektu::SkinnedCloth* cloth = CreateObjectFromCode<Vektu::SkinnedCloth>();
    renderer.SetAttachedCloth(cloth);
    SeeInCull(renderer);

    // A linked cloth takes the renderer out of the ordinary pass even though it was seen, so no
    // skin buffer is made here.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    EXPECT_EQ(renderer.GetSkinBuffer(), nullptr) << "the frame pass leaves it to the cloth";

    // The draw skins at once, in the root's frame.
    Draw(renderer);
    ASSERT_NE(renderer.GetSkinBuffer(), nullptr);
    // Vertex 6 is at (28, 56) in the world, which is (23, 56) from the root at x = 5. Undoing the
    // root's clockwise quarter turn takes (x, y) to (-y, x), giving (-56, 23).
    EXPECT_TRUE(VectorNear(SkinnedPosition(renderer, 6), Vector3f(-56, 23, 0)));

    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth);
    EXPECT_TRUE(VectorNear(SkinnedPosition(renderer, 6), Vector3f(-56, 23, 0)))
        << "the buffer waits for the simulated vertices";
    SkinnedMeshRenderer::UploadSkinnedClothes();
    // The upload brings in the cloth pass's vertices. They are relative to the root's position but
    // keep the world's axes, so vertex 6 is (28 - 5, 56) = (23, 56), without the turn undone.
    EXPECT_TRUE(VectorNear(SkinnedPosition(renderer, 6), Vector3f(23, 56, 0)));
    // The link is cut before the cloth is destroyed, so the renderer is not left pointing at a
    // deleted object.
    renderer.SetAttachedCloth(nullptr);
    DestroySingleObject(cloth);
}

// The whole clothing frame on a real cloth: the cloth pass skins the bar, the clothing scene steps
// it under gravity, the read-back writes it into the renderer's buffer and the upload puts it on
// the device; a fade to 0 hands the bar back to the plain frame pass.
TEST_F(SkinnedMeshRendererTest, AnAttachedSkinnedClothIsSteppedBetweenTheClothPassAndTheUpload)
{
    PhysicsManager* physics = static_cast<PhysicsManager*>(
        Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
    physics->Reset();
    // The manager is registered before it wakes, so code reached from AwakeFromLoad can already
    // find it through the context.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, physics);
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    Rig rig = MakeRig("r");
    const std::vector<Vector3f> normals(8, Vector3f(0, 0, -1));
    // Normals are set before the cloth component is added, so the mesh has them by the time the
    // cloth is built from it.
    rig.mesh->SetNormals(normals.data(), 8);
    SkinnedMeshRenderer& renderer = *rig.renderer;
    Vektu::SkinnedCloth* cloth = static_cast<Vektu::SkinnedCloth*>(
        AddComponent(*renderer.GetGameObject(), "SkinnedCloth", nullptr));
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(renderer.GetAttachedCloth(), cloth);
    EXPECT_EQ(cloth->GetNumVertices(), 6u) << "the joint rows welded";
    SeeInCull(renderer);
    // Iterates over the mesh's own vertices, not over a copy, so the mesh must not change while it
    // is in use. The bones stay at rest and the renderer stays at the origin, which makes these
    // the expected skinned positions too.
    const StrideIterator<Vector3f> pose = rig.mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex);

    // Before any late update the fade is 0: the bar is drawn exactly as skinned.
    physics->PhysicsSkinnedClothUpdate();
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(VectorNear(SkinnedPosition(renderer, i), pose[i])) << i;

    double now = GetTimeManager().GetCurTime();
    float lowest = 0.0F;
    for (int frame = 0; frame < 30; ++frame)
    {
        // The clock is moved by hand, 30 steps of 0.02 making 0.6 seconds. LateUpdate has to
        // follow the new time and come before the physics update, so the fade is current when the
        // cloth's result is written.
        now += 0.02;
        GetTimeManager().SetTime(now);
        cloth->LateUpdate();
        physics->PhysicsSkinnedClothUpdate();
        for (int i = 0; i < 8; ++i)
        {
            const Vector3f drawn = SkinnedPosition(renderer, i);
            // No vertex may stray more than 0.05 from its skinned place; the further 1e-3 is slack
            // for the solver. The lowest y offset over all frames is kept, to prove below that the
            // cloth really moved and was not just drawn as skinned.
            EXPECT_LE(Magnitude(drawn - pose[i]), 0.05F + 1e-3F) << frame << " " << i;
            lowest = std::min(lowest, drawn.y - pose[i].y);
        }
    }
    EXPECT_EQ(cloth->GetFade(), 1.0F);
    EXPECT_LT(lowest, -0.02F) << "the bar sags within its maximum distance";

    // With a fade time of 0 the next LateUpdate finishes the fade at once, switches the cloth off
    // and unlinks it from the renderer. From then on the ordinary pass skins the bar again, which
    // the exact positions confirm.
    cloth->SetEnabledFading(false, 0.0F);
    cloth->LateUpdate();
    EXPECT_FALSE(cloth->GetEnabled());
    EXPECT_EQ(renderer.GetAttachedCloth(), nullptr);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(VectorNear(SkinnedPosition(renderer, i), pose[i])) << i;

    // The cloth has to go while the physics manager still exists; the manager is then unregistered
    // and destroyed last.
    DestroyObjectHighLevel(cloth);
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    DestroySingleObject(physics);
}

TEST_F(SkinnedMeshRendererTest, TheSkinningListFollowsEnablingAndActivation)
{
    Rig rig = MakeRig("r");
    SkinnedMeshRenderer& renderer = *rig.renderer;
    SeeInCull(renderer);
    ASSERT_TRUE(renderer.IsInSkinningList());
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInSkinningList()) << "leaving the scene makes it unseen";
    renderer.SetEnabled(true);
    // Enabling alone does not bring the renderer back to the list. It has to return to the scene
    // and be seen by a cull again, which SeeInCull does in that order.
    SeeInCull(renderer);
    EXPECT_TRUE(renderer.IsInSkinningList());
    renderer.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(renderer.IsInSkinningList());
}

TEST_F(SkinnedMeshRendererTest, RenderersWithBonesToFollowAreUpdatedEveryFrame)
{
    Rig rooted = MakeRig("rooted");
    rooted.renderer->SetRootBone(rooted.lower);
    Rig plain = MakeRig("plain");
    // The queue is looked at after an update has worked through it, so a renderer found there has
    // queued itself again. A root bone or updating off screen makes it do so, since bones can move
    // without the renderer being told; the plain rig has neither and drops out.
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(rooted.renderer->IsQueuedForUpdate());
    EXPECT_FALSE(plain.renderer->IsQueuedForUpdate());
    plain.renderer->SetUpdateWhenOffscreen(true);
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(plain.renderer->IsQueuedForUpdate());
}

// The skin buffer's indices are replaced behind the renderer's back: they stay until the mesh
// changes, so the mesh's channels are not uploaded again every frame.
TEST_F(SkinnedMeshRendererTest, TheMeshIsUploadedOncePerChange)
{
    Rig rig = MakeRig("r");
    SkinnedMeshRenderer& renderer = *rig.renderer;
    SeeInCull(renderer);
    Draw(renderer);
    ASSERT_NE(renderer.GetSkinBuffer(), nullptr);
    EXPECT_TRUE(PixelNear(Pixel(32, 48), kWhite, 2));

    // Same count of twelve indices, but the last six are all 0 and form triangles without area.
    // Only the lower half is drawn as long as these indices stay in the buffer.
    static uint16_t lowerHalfOnly[12] = {0, 2, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0};
    renderer.GetSkinBuffer()->UpdateIndexData(IndexBufferData{lowerHalfOnly, 2, 12});
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    Draw(renderer);
    EXPECT_TRUE(PixelNear(Pixel(32, 20), kWhite, 2));
    // The pass has skinned again, yet the upper half is still missing, so the mesh was not
    // uploaded anew. An upload would have restored the mesh's own indices.
    EXPECT_TRUE(PixelNear(Pixel(32, 48), kBlack, 2));

    const std::vector<ColorRGBA32> red(8, kRed);
    // Setting the colours marks the mesh as changed. The next pass uploads it whole, so the upper
    // half comes back with its proper indices and in the new colour.
    rig.mesh->SetColors(red.data(), 8);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    Draw(renderer);
    EXPECT_TRUE(PixelNear(Pixel(32, 48), kRed, 2));
}

TEST_F(SkinnedMeshRendererTest, ADeletedMeshOrRendererIsLetGo)
{
    Rig rig = MakeRig("r");
    SeeInCull(*rig.renderer);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    // The mesh goes while the renderer is seen, skinned and still holding a buffer. The renderer
    // has to forget its cached mesh at once, since both the draw and the pass below would
    // otherwise reach freed memory.
    DestroyMeshNow(rig.mesh);
    EXPECT_EQ(rig.renderer->GetCachedMesh(), nullptr);
    Draw(*rig.renderer);
    EXPECT_TRUE(PixelNear(Pixel(32, 48), kBlack, 2));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);

    // The last pass's renderers are dropped as they go.
    Rig other = MakeRig("other");
    SeeInCull(*other.renderer);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    // The renderer was part of the pass just run. The upload that follows must not visit it any
    // more, so this part passes by getting through the call.
    DestroyObjectHighLevel(other.renderer);
    SkinnedMeshRenderer::UploadSkinnedClothes();
}

// The cloth pass's renderers wait for the upload after the clothing step; one destroyed in between
// is dropped from them, so the upload maps no buffer of it (the freed renderer's would be read).
TEST_F(SkinnedMeshRendererTest, ARendererDestroyedBeforeTheClothUploadIsLeftOut)
{
    Rig rig = MakeRig("r");
    Vektu::SkinnedCloth* cloth = CreateObjectFromCode<Vektu::SkinnedCloth>();
    rig.renderer->SetAttachedCloth(cloth);
    SeeInCull(*rig.renderer);
    // The draw creates the skin buffer before the cloth pass, and the ASSERT below makes sure of
    // it. Without a buffer there would be nothing to bind, and a count of zero would prove
    // nothing.
    Draw(*rig.renderer);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth);
    ASSERT_NE(rig.renderer->GetSkinBuffer(), nullptr);
    rig.renderer->SetAttachedCloth(nullptr);
    DestroyObjectHighLevel(rig.renderer);

    // Counting starts only after the renderer is gone, so binds made while destroying it are not
    // included. No other renderer waits for the upload, which is why the count must be exactly
    // zero.
    GLCallCounter calls;
    SkinnedMeshRenderer::UploadSkinnedClothes();
    EXPECT_EQ(calls.Count("glBindBuffer"), 0) << calls.Summary();
    DestroySingleObject(cloth);
}

// --- pixels ----------------------------------------------------------------------------------

TEST_F(SkinnedMeshRendererTest, ARotatedBoneBendsTheBar)
{
    Rig rig = MakeRig("r");
    // No frame pass has run yet, so the first draw skins the bar itself. Pixels (32, 20) and (32,
    // 48) lie in the lower and upper half of the upright bar, and (48, 32) lies beside it.
    SeeInCull(*rig.renderer);
    Draw(*rig.renderer);
    EXPECT_TRUE(PixelNear(Pixel(32, 20), kWhite, 2));
    EXPECT_TRUE(PixelNear(Pixel(32, 48), kWhite, 2));
    EXPECT_TRUE(PixelNear(Pixel(48, 32), kBlack, 2));

    // The turned upper half covers x from 32 to 56 and y from 28 to 36. Pixel (48, 32) is now
    // inside it and (32, 48) is left empty.
    rig.upper->SetRotation(QuarterTurnClockwise());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
    Draw(*rig.renderer);
    EXPECT_TRUE(PixelNear(Pixel(32, 20), kWhite, 2)) << "the lower half stays";
    EXPECT_TRUE(PixelNear(Pixel(48, 32), kWhite, 2)) << "the upper half points right";
    EXPECT_TRUE(PixelNear(Pixel(32, 48), kBlack, 2));
}

// A frame as the player runs it, the skinning pass before the cameras: the first frame the camera
// sees the bar, its draw skins it at once; the next frame's pass follows the bone.
TEST_F(SkinnedMeshRendererTest, ACameraDrawsTheBarFromItsFirstFrameInView)
{
    // The joint is at the origin, in the middle of the camera's view, so both bones rest in the
    // same place. Sizes are in world units here, since the bar is drawn through the camera and not
    // in pixel space.
    Rig rig = MakeRig("r", Vector3f(0, 0, 0), 0.25F, 2.0F);
    rig.renderer->SetMaterialCount(1);
    rig.renderer->SetMaterial(&MakeColorMaterial("1, 1, 1, 1", "Geometry"), 0);
    // The order matters: renderers enter the scene, the pass skins those seen by an earlier cull,
    // then the cameras cull and draw. In the first frame the pass finds nothing to do and the draw
    // has to skin; in the second the renderer is already on the list.
    const auto frame = [&]
    {
        Renderer::UpdateAllRenderers();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth);
        GetRenderManager().RenderCameras();
    };
    frame();
    EXPECT_TRUE(rig.renderer->IsSeenByCamera());
    EXPECT_TRUE(PixelNear(Pixel(32, 21), kWhite, 2));
    EXPECT_TRUE(PixelNear(Pixel(32, 43), kWhite, 2));
    EXPECT_TRUE(PixelNear(Pixel(43, 32), kBlack, 2));

    rig.upper->SetRotation(QuarterTurnClockwise());
    frame();
    // The three pixels lie 11 below, 11 right of and 11 above the middle of the view at (32, 32).
    // After the turn the upper half has left the one above and covers the one to the right.
    EXPECT_TRUE(PixelNear(Pixel(32, 21), kWhite, 2));
    EXPECT_TRUE(PixelNear(Pixel(43, 32), kWhite, 2));
    EXPECT_TRUE(PixelNear(Pixel(32, 43), kBlack, 2));
}
} // namespace
