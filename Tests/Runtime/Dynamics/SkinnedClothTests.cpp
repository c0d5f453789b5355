/*
 * Checks a skinned cloth from creation through fading and root motion to its stored bytes, with a
 * fixture playing the renderer. Skin writes the pose into a vertex buffer and hands its pointers
 * to the attached cloth; the clothing step then simulates and writes the results back into that
 * same buffer, which the tests compare with the rest position plus the pose offset. Frame puts a
 * late update in front, and that is what moves the fade along. A fresh cloth that gets only
 * ClothingStep therefore stays at fade 0, pinned to its pose.
 */
#include "Runtime/Dynamics/SkinnedCloth.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/ClothTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using Vektu::ClothConstrainCoefficients;
using Vektu::SkinnedCloth;

namespace
{
float Distance(const Vector3f& a, const Vector3f& b)
{
    return Magnitude(a - b);
}

// A skinned cloth on a hanging sheet of 5 x 5 vertices. The test stands in for the renderer's
// cloth pass: it "skins" the sheet into a buffer of position, normal and tangent per vertex,
// shifted by the pose offset and oriented as the world, and hands that buffer over through the
// entry point the renderer calls; each frame then runs the late update and the clothing step.
class SkinnedClothTest : public ClothTest
{
protected:
    // The sheet's triangles face +z; the kit's normals follow the winding.
    static inline const Vector3f kFaceNormal{0.0F, 0.0F, 1.0F};

    // One interleaved vertex. The cloth receives three pointers into element 0 and this struct's
    // size as their common stride, so position, normal and tangent have to stay together in it.
    struct SkinnedVertex
    {
        Vector3f position;
        Vector3f normal;
        Vector4f tangent;
    };

    // The renderer has its mesh before the cloth wakes up, as in a loaded level.
    SkinnedCloth& MakeSkinnedCloth()
    {
        // Continues from the manager's current time, so that the first Frame moves the clock
        // forward by dt instead of back towards 0.
        now = GetTimeManager().GetCurTime();
        // Rest, VertexCount and Skin read the mesh through this pointer, so it has to change
        // together with the renderer's mesh.
        sheet = &MakeSheet(4, 1.0F);
        Vektu::GameObject& gameObject =
            CreateGameObject("Clothing", "Transform", "SkinnedMeshRenderer", nullptr);
        made.push_back(&gameObject);
        renderer = gameObject.QueryComponentT<SkinnedMeshRenderer>();
        renderer->SetMesh(sheet);
        SkinnedCloth& cloth =
            *static_cast<SkinnedCloth*>(AddComponent(gameObject, "SkinnedCloth", nullptr));
        // Not an ASSERT, because gtest's fatal macros return void and this function returns a
        // reference.
        EXPECT_NE(cloth.GetKitCloth(), nullptr);
        Skin();
        return cloth;
    }

    int VertexCount() const { return static_cast<int>(sheet->GetVertexCount()); }
    Vector3f Rest(int vertex) const
    {
        return sheet->GetChannelBegin<Vector3f>(kShaderChannelVertex)[vertex];
    }

    // The renderer's cloth pass: the sheet at the pose offset.
    void Skin()
    {
        const int count = VertexCount();
        // Refilled from the rest pose on each pass, because the read-back has overwritten the
        // buffer. Otherwise the last result would go in as the next pose.
        skinned.assign(static_cast<size_t>(count), SkinnedVertex());
        for (int i = 0; i < count; ++i)
        {
            skinned[i].position = Rest(i) + poseOffset;
            skinned[i].normal = kFaceNormal;
            skinned[i].tangent = Vector4f(1.0F, 0.0F, 0.0F, -1.0F);
        }
        // Null while the cloth is disabled or cleaned up. The buffer then simply keeps the plain
        // pose.
        SkinnedCloth* cloth = renderer->GetAttachedCloth();
        if (cloth != nullptr)
            cloth->SetUpSkinnedBuffers(&skinned[0].position, &skinned[0].normal,
                                       &skinned[0].tangent, sizeof(SkinnedVertex));
    }

    // The cloth pass, then the clothing step with its read-back.
    void ClothingStep()
    {
        Skin();
        GetPhysicsManager().UpdateSkinnedClothes();
    }

    // One frame of dt seconds: the late update, then the clothing step.
    void Frame(SkinnedCloth& cloth, float dt = kStep)
    {
        now += dt;
        // LateUpdate takes no time step, so dt reaches it through this clock, which must be set
        // first.
        GetTimeManager().SetTime(now);
        // A fade to zero disables the cloth in the middle of a test; from then on only the
        // clothing step goes on.
        if (cloth.IsAddedToManager())
            cloth.LateUpdate();
        ClothingStep();
    }

    // The largest distance of a vertex drawn from its skinned pose.
    float FarthestFromPose() const
    {
        float farthest = 0.0F;
        for (int i = 0; i < VertexCount(); ++i)
            farthest = std::max(farthest, Distance(skinned[i].position, Rest(i) + poseOffset));
        return farthest;
    }

    Mesh* sheet = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    std::vector<SkinnedVertex> skinned;
    // Changing it takes effect with the next Skin. If it changed between a step and
    // FarthestFromPose, the difference would be counted as cloth motion.
    Vector3f poseOffset = Vector3f::zero;
    double now = 0.0;
};

// The renderer's pointer is followed through the whole life of the cloth: set on creation and on
// enabling, cleared on disabling and on Cleanup. No frame has run yet, hence the fade of 0.
TEST_F(SkinnedClothTest, CreationPutsTheClothInAClothingSceneAttachedToItsRenderer)
{
    SkinnedCloth& cloth = MakeSkinnedCloth();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_NE(cloth.GetClothScene(), GetDynamicsScene());
    EXPECT_NE(std::find(PhysicsManager::GetClothingScenes().begin(),
                        PhysicsManager::GetClothingScenes().end(), cloth.GetClothScene()),
              PhysicsManager::GetClothingScenes().end());
    EXPECT_NE(cloth.GetKitCloth()->GetFlags() & physicskit::kClothDisableCollision, 0u);
    EXPECT_EQ(renderer->GetAttachedCloth(), &cloth);
    ASSERT_EQ(cloth.GetCoefficients().size(), cloth.GetNumVertices());
    const ClothConstrainCoefficients& first = cloth.GetCoefficients()[0];
    EXPECT_EQ(first.maxDistance, 0.05F);
    EXPECT_EQ(first.maxDistanceBias, 0.0F);
    EXPECT_EQ(first.collisionSphereRadius, 0.5F);
    EXPECT_EQ(first.collisionSphereDistance, 0.0F);
    EXPECT_EQ(cloth.GetFade(), 0.0F);
    EXPECT_TRUE(cloth.GetKitCloth()->HasConstraints());

    cloth.SetEnabled(false);
    EXPECT_EQ(renderer->GetAttachedCloth(), nullptr) << "the plain skinned mesh is drawn";
    cloth.SetEnabled(true);
    EXPECT_EQ(renderer->GetAttachedCloth(), &cloth);
    cloth.Cleanup();
    EXPECT_EQ(renderer->GetAttachedCloth(), nullptr);
}

TEST_F(SkinnedClothTest, AFreshClothFollowsThePoseThenSwingsWithinItsMaximumDistance)
{
    SkinnedCloth& cloth = MakeSkinnedCloth();
    // Six times the maximum distance of 0.05, so a cloth that lagged behind would be far outside
    // the tolerance.
    poseOffset = Vector3f(0.0F, 0.0F, 0.3F);
    for (int step = 0; step < 3; ++step)
    {
        ClothingStep();
        EXPECT_LT(FarthestFromPose(), 1e-4F) << "no late update yet: fade 0 pins it";
    }
    float farthest = 0.0F;
    for (int frame = 0; frame < 60; ++frame)
    {
        // From one frame to the next the pose moves by up to 0.2 * 2 * sin(0.15), about 0.06. That
        // is more than the 0.05 allowed, so the limit really has to pull vertices along.
        poseOffset.x = 0.2F * std::sin(static_cast<float>(frame) * 0.3F);
        Frame(cloth);
        EXPECT_LE(FarthestFromPose(), 0.05F + 1e-3F) << frame;
        farthest = std::max(farthest, FarthestFromPose());
    }
    EXPECT_EQ(cloth.GetFade(), 1.0F);
    // The upper bound alone would also hold for a cloth still pinned to its pose; this lower one
    // rules that out.
    EXPECT_GT(farthest, 0.02F) << "the cloth swings once the fade is in";
}

TEST_F(SkinnedClothTest, FadesMoveLinearlyAndAFadeToZeroDisablesTheCloth)
{
    struct Case
    {
        const char* name;
        bool startEnabled;
        bool enable;
        float time;
        int framesUntilDone;
    };
    // The counts follow from frames of 0.02 seconds: 1 / 0.02 = 50 and 2 / 0.02 = 100. A time of 0
    // still needs one frame, since the fade only moves in the late update.
    const Case cases[] = {
        {"fade out over a second", true, false, 1.0F, 50},
        {"fade in over two seconds", false, true, 2.0F, 100},
        {"fade out at once", true, false, 0.0F, 1},
    };
    for (const Case& c : cases)
    {
        SkinnedCloth& cloth = MakeSkinnedCloth();
        // Ten frames are enough for the fade-in after creation to reach 1, so the fades out start
        // from full strength.
        for (int frame = 0; frame < 10; ++frame)
            Frame(cloth);
        ASSERT_EQ(cloth.GetFade(), 1.0F) << c.name;
        if (!c.startEnabled)
            cloth.SetEnabled(false);
        cloth.SetEnabledFading(c.enable, c.time);
        // Holds in both directions: a cloth fading out stays enabled until its fade has arrived at
        // 0.
        EXPECT_TRUE(cloth.GetEnabled()) << c.name;
        if (c.enable)
        {
            EXPECT_EQ(cloth.GetFade(), 0.0F) << c.name << ": enabling starts at 0";
        }
        int frames = 0;
        // The exact comparison requires the fade to land on its target, not just near it. The cap
        // of twice the expected frames turns a stuck fade into a failure instead of an endless
        // loop.
        while (cloth.GetFade() != cloth.GetTargetFade() && frames < 2 * c.framesUntilDone)
        {
            Frame(cloth);
            ++frames;
            // For the first case this is frame 25 with a fade of 0.5. One frame is worth 0.02
            // there, so the tolerance allows being one frame off. A fade of a single frame has no
            // middle.
            if (frames == c.framesUntilDone / 2 && c.framesUntilDone > 1)
            {
                EXPECT_NEAR(cloth.GetFade(), 0.5F, 0.03F) << c.name << ": linear";
            }
        }
        EXPECT_NEAR(frames, c.framesUntilDone, 1) << c.name;
        EXPECT_EQ(cloth.GetFade(), c.enable ? 1.0F : 0.0F) << c.name;
        EXPECT_EQ(cloth.GetEnabled(), c.enable) << c.name;
        EXPECT_EQ(renderer->GetAttachedCloth() != nullptr, c.enable) << c.name;
    }
}

TEST_F(SkinnedClothTest, TheRootsTravelComesBackAsAccelerations)
{
    SkinnedCloth& cloth = MakeSkinnedCloth();
    GetPhysicsManager().SetGravity(Vector3f::zero);
    Transform& root = renderer->GetActualRootBone();
    const Vector3f velocity(2.0F, 0.0F, 0.0F);
    const float dt = 0.02F;
    // The first late update after creation: the velocity term and the change from rest.
    now += dt;
    GetTimeManager().SetTime(now);
    root.SetPosition(root.GetPosition() + velocity * dt);
    cloth.LateUpdate();
    const Vector3f v = -velocity;
    // For x: v is -2, the drag is -2 * 2 * 0.5 = -2 and the change from rest is -2 / 0.02 = -100,
    // together -102. The sign is negative because the cloth is pushed against the root's travel.
    const Vector3f first = v * Magnitude(v) * 0.5F + v / dt;
    EXPECT_NEAR(cloth.GetKitCloth()->GetExternalAcceleration().x, first.x, 1e-2F);
    // From the second on only the drag of the velocity.
    for (int frame = 0; frame < 3; ++frame)
    {
        now += dt;
        GetTimeManager().SetTime(now);
        root.SetPosition(root.GetPosition() + velocity * dt);
        cloth.LateUpdate();
        // The velocity equals that of the frame before, so the change term drops out and the drag
        // of -2 remains.
        EXPECT_NEAR(cloth.GetKitCloth()->GetExternalAcceleration().x, -2.0F * 2.0F * 0.5F, 1e-2F)
            << frame;
    }
}

// Without a late update the cloth stays pinned, so the rotation is the only difference between the
// results and the rest pose.
TEST_F(SkinnedClothTest, TheReadBackTurnsResultsIntoTheRootBonesOrientation)
{
    MakeSkinnedCloth();
    Transform& root = renderer->GetActualRootBone();
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), 1.5707964F);
    root.SetRotation(turn);
    ClothingStep();
    // Skin writes world orientation whatever the root does, so the results have to be turned by
    // the inverse to be relative to the bone.
    const Quaternionf back = Inverse(turn);
    for (int i = 0; i < VertexCount(); ++i)
    {
        const Vector3f expected = RotateVectorByQuat(back, Rest(i));
        EXPECT_LT(Distance(skinned[i].position, expected), 1e-4F) << i;
        EXPECT_LT(Distance(skinned[i].normal, RotateVectorByQuat(back, kFaceNormal)), 1e-3F) << i;
        // Turning +x by -90 degrees about y gives +z. The w component is a sign, not a direction,
        // and must come through as -1.
        EXPECT_LT(
            Distance(Vector3f(skinned[i].tangent.x, skinned[i].tangent.y, skinned[i].tangent.z),
                     Vector3f(0.0F, 0.0F, 1.0F)),
            1e-4F)
            << i;
        EXPECT_EQ(skinned[i].tangent.w, -1.0F) << i;
    }
}

TEST_F(SkinnedClothTest, ANewMeshRecreatesTheClothAndAnEmptyClothingSceneGoes)
{
    SkinnedCloth& cloth = MakeSkinnedCloth();
    physicskit::Cloth* first = cloth.GetKitCloth();
    const uint32_t welded = cloth.GetNumVertices();
    // A 3 x 3 sheet replaces the 5 x 5 one, so the vertex count must change and the coefficients
    // must be resized with it.
    sheet = &MakeSheet(2, 1.0F);
    renderer->SetMesh(sheet);
    Skin();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_NE(cloth.GetNumVertices(), welded);
    EXPECT_EQ(cloth.GetCoefficients().size(), cloth.GetNumVertices());
    (void)first;

    // Fetched before Cleanup and afterwards only compared as an address, because the next step
    // releases the scene.
    physicskit::Scene* scene = cloth.GetClothScene();
    cloth.Cleanup();
    GetPhysicsManager().UpdateSkinnedClothes();
    EXPECT_EQ(std::find(PhysicsManager::GetClothingScenes().begin(),
                        PhysicsManager::GetClothingScenes().end(), scene),
              PhysicsManager::GetClothingScenes().end())
        << "released in the next step";
}

TEST_F(SkinnedClothTest, TheStoredCoefficientsAreOneBlockAndDamagedOnesAreRefused)
{
    SkinnedCloth& cloth = MakeSkinnedCloth();
    std::vector<ClothConstrainCoefficients> records(cloth.GetNumVertices());
    // Rising distances make the records distinguishable, so the last one can be recognised at the
    // very end of the bytes.
    for (size_t i = 0; i < records.size(); ++i)
        records[i].maxDistance = 0.01F * static_cast<float>(i);
    cloth.SetCoefficients(records.data());
    dynamic_array<unsigned char> bytes = WriteObject(cloth);
    // A record takes 16 bytes and the array ends the stream, so its start is counted from the
    // back: 25 records would begin 400 bytes before the end, with the 4-byte count just ahead of
    // them.
    const size_t blockStart = bytes.size() - 16 * records.size();
    int32_t count = 0;
    std::memcpy(&count, &bytes[blockStart - 4], 4);
    EXPECT_EQ(count, static_cast<int32_t>(records.size()));
    ClothConstrainCoefficients last;
    std::memcpy(&last, &bytes[bytes.size() - 16], 16);
    EXPECT_EQ(last.maxDistance, records.back().maxDistance);

    struct Case
    {
        const char* name;
        size_t keep;
        bool poison;
    };
    // Dropping 8 bytes cuts the last record in half, so the stored count promises more than is
    // there. The other case keeps the full length and damages only a value.
    const Case cases[] = {
        {"a count past the end", bytes.size() - 8, false},
        {"a coefficient that is not a number", bytes.size(), true},
    };
    for (const Case& c : cases)
    {
        dynamic_array<unsigned char> damaged = bytes;
        damaged.resize_uninitialized(c.keep);
        if (c.poison)
        {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            // Hits the second float of the first record. The copy goes through memcpy because the
            // offset in the byte array need not be aligned for a float.
            std::memcpy(&damaged[blockStart + 4], &nan, 4);
        }
        ErrorRecorder errors;
        ReadObject(cloth, damaged);
        // Whatever the load refused, this has to leave one finite record for each cloth vertex.
        cloth.SetupCoefficients();
        EXPECT_FALSE(errors.Errors().empty()) << c.name;
        ASSERT_EQ(cloth.GetCoefficients().size(), cloth.GetNumVertices()) << c.name;
        for (const ClothConstrainCoefficients& record : cloth.GetCoefficients())
            EXPECT_TRUE(record.IsFinite()) << c.name;
    }
}
} // namespace
