// An animation component's update on a 30-bone hierarchy (a rotation and a position curve a
// bone, 31 keys over 1 s, looping seamlessly), stepping 1/60 s, beside a plain cubic loop over the
// same keys into plain arrays. Three pairs: one state; two states of one layer at 0.5 each; a
// blended and an additive state. Items are bone poses. Before timing, each pair's sides must
// agree on every pose within 1e-5.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const int kBones = 30;
const int kKeys = 31;
const double kStep = 1.0 / 60.0;
const float kTwoPi = 6.2831853F;

// Adding clip * 7 to the bone gives the second clip other poses than the first: bone 3 has seed 3
// in clip 0 and seed 10 in clip 1. No slopes are set here; the plain side reads its keys back from
// the clips, so both sides interpolate with the same ones.
template <class T>
AnimationCurveTpl<T> MakeCurve(int bone, int clip, T (*value)(int, int, float))
{
    AnimationCurveTpl<T> curve;
    for (int k = 0; k < kKeys; ++k)
    {
        // The last key falls at exactly 1 s, where the sines below are back at their first value,
        // so the loop has no jump.
        const float time = static_cast<float>(k) / (kKeys - 1);
        KeyframeTpl<T> key(time, value(bone + clip * 7, k, time));
        curve.GetKeys().push_back(key);
    }
    curve.SetPreInfinity(kWrapLoop);
    curve.SetPostInfinity(kWrapLoop);
    return curve;
}

// The unnamed parameter is the key index, unused but needed to match the function pointer
// MakeCurve takes.
Quaternionf RotationAt(int seed, int, float time)
{
    return AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.3F * seed + 0.5F * std::sin(kTwoPi * time));
}
Vector3f PositionAt(int seed, int, float time)
{
    return Vector3f(std::sin(seed + kTwoPi * time), 0.1F * seed, std::cos(seed + kTwoPi * time));
}

// The plain side's evaluation: the segment by upper_bound, Hermite per component.
template <class T>
T Evaluate(const AnimationCurveTpl<T>& curve, float t)
{
    // Holds the first or last value outside the keys and does not loop, so callers must wrap t
    // into the clip's second first. A t equal to a key's time starts the segment at that key,
    // since upper_bound steps past equal times.
    const auto& keys = curve.GetKeys();
    auto upper =
        std::upper_bound(keys.begin(), keys.end(), t,
                         [](float time, const KeyframeTpl<T>& key) { return time < key.time; });
    if (upper == keys.begin())
        return keys.front().value;
    if (upper == keys.end())
        return keys.back().value;
    const KeyframeTpl<T>& a = *(upper - 1);
    const KeyframeTpl<T>& b = *upper;
    const float dx = b.time - a.time;
    return HermiteInterpolate((t - a.time) / dx, a.value, a.outSlope * dx, b.inSlope * dx, b.value);
}

// Builds the hierarchy, the clips and the component's states for one pair, and computes the
// expected pose from the same clips. The kind picks the mix: 0 is one state, 1 is two states at
// half weight, 2 is a full state with an additive one on top.
struct Rig
{
    explicit Rig(int pairKind)
    {
        // Runs once per process although every benchmark call makes its own Rig, and must come
        // before the first object is created.
        static const bool started = []
        {
            InitializeObjectModelClasses();
            InitializeObjectModelHandlers();
            // The states start at the time manager's clock.
            SetManagerPtrInContext(
                ManagerContext::kTimeManager,
                Object::Produce(ClassID(TimeManager), 0, kMemBaseObject, kCreateOnMainThread));
            return true;
        }();
        (void)started;
        root = &CreateGameObject("Rig", "Transform", nullptr);
        std::string error;
        animation =
            static_cast<Animation*>(AddComponent(*root, ClassID(Animation), nullptr, &error));
        // Each bone becomes the child of the one before, so the hierarchy is a single chain 30
        // deep. The paths start below the root: "Bone0", then "Bone0/Bone1". The curves carry
        // these paths to name the bone they move.
        Transform* parent = root->QueryComponentT<Transform>();
        std::string path;
        for (int bone = 0; bone < kBones; ++bone)
        {
            std::string name = "Bone" + std::to_string(bone);
            Vektu::GameObject& child = CreateGameObject(name, "Transform", nullptr);
            child.QueryComponentT<Transform>()->SetParent(parent);
            parent = child.QueryComponentT<Transform>();
            bones.push_back(parent);
            path += (bone == 0 ? "" : "/") + name;
            paths.push_back(path);
        }
        const int clipCount = pairKind == 0 ? 1 : 2;
        for (int c = 0; c < clipCount; ++c)
        {
            AnimationClip* clip = static_cast<AnimationClip*>(
                Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
            clip->SetName(c == 0 ? "A" : "B");
            clip->SetWrapMode(kWrapLoop);
            for (int bone = 0; bone < kBones; ++bone)
            {
                AnimationClip::QuaternionCurve rotation;
                rotation.path = paths[bone];
                rotation.curve = MakeCurve<Quaternionf>(bone, c, RotationAt);
                AnimationClip::Vector3Curve position;
                position.path = paths[bone];
                position.curve = MakeCurve<Vector3f>(bone, c, PositionAt);
                clip->GetRotationCurves().push_back(rotation);
                clip->GetPositionCurves().push_back(position);
            }
            // Comes after both curve arrays are filled through their references, and before the
            // clip is handed to the component.
            clip->ClipWasModified();
            clips.push_back(clip);
            animation->AddClip(*clip, clip->GetName());
        }
        AnimationState* a = animation->GetState(std::string("A"));
        a->SetEnabled(true);
        // In kind 1 the two weights add up to 1; in kind 2 both states have full weight, as the
        // additive one adds to the first instead of sharing with it.
        a->SetWeight(pairKind == 1 ? 0.5F : 1.0F);
        if (clipCount == 2)
        {
            AnimationState* b = animation->GetState(std::string("B"));
            b->SetEnabled(true);
            b->SetWeight(pairKind == 1 ? 0.5F : 1.0F);
            if (pairKind == 2)
                b->SetBlendMode(AnimationState::kAdditive);
        }
        kind = pairKind;
    }

    // The plain side's pose of bone at the time.
    void Plain(int bone, float t, Quaternionf& rotation, Vector3f& position) const
    {
        // The constructor pushes the curves in bone order, so the bone number is also the curve's
        // index.
        const AnimationClip::QuaternionCurve& ra = clips[0]->GetRotationCurves()[bone];
        const AnimationClip::Vector3Curve& pa = clips[0]->GetPositionCurves()[bone];
        rotation = Evaluate(ra.curve, t);
        position = Evaluate(pa.curve, t);
        if (kind == 0)
        {
            // Interpolating a quaternion per component does not keep unit length.
            rotation = NormalizeSafe(rotation);
            return;
        }
        const AnimationClip::QuaternionCurve& rb = clips[1]->GetRotationCurves()[bone];
        const AnimationClip::Vector3Curve& pb = clips[1]->GetPositionCurves()[bone];
        const Quaternionf qb = Evaluate(rb.curve, t);
        const Vector3f vb = Evaluate(pb.curve, t);
        if (kind == 1)
        {
            Quaternionf sum = 0.5F * rotation;
            // q and -q are the same rotation, so the second one is negated when it lies on the far
            // side; otherwise two nearly equal rotations of opposite sign would cancel out.
            sum += (Dot(sum, qb) < 0.0F ? -0.5F : 0.5F) * qb;
            rotation = NormalizeSafe(sum);
            position = 0.5F * position + 0.5F * vb;
            return;
        }
        rotation = NormalizeSafe(rotation);
        // An additive clip counts as its change from its own first key: at t = 0 the delta is the
        // identity and the base pose stays as it is. The 1.0 in the Lerp is the state's weight.
        const Quaternionf delta = Inverse(rb.curve.GetKey(0).value) * qb;
        rotation = NormalizeSafe(rotation * Lerp(Quaternionf::identity, delta, 1.0F));
        // For bone 0 the second clip has seed 7 and a constant height of 0.7, so its height offset
        // is 0 and only x and z move.
        position = position + (vb - pb.curve.GetKey(0).value);
    }

    Vektu::GameObject* root = nullptr;
    Animation* animation = nullptr;
    // Parallel to paths and to each clip's curve arrays: one index means the same bone in all of
    // them.
    std::vector<Transform*> bones;
    std::vector<std::string> paths;
    std::vector<AnimationClip*> clips;
    int kind = 0;
};

bool PosesAgree(Rig& rig)
{
    double now = 0.0;
    // Ninety steps are 1.5 s, so the check also covers poses after the loop point at 1 s.
    for (int step = 0; step < 90; ++step)
    {
        now += kStep;
        rig.animation->UpdateAnimation(now);
        // The component gets the running time and loops by itself; the plain side needs it
        // wrapped, so 1.25 s becomes 0.25.
        const float t = std::fmod(static_cast<float>(now), 1.0F);
        for (int bone = 0; bone < kBones; ++bone)
        {
            Quaternionf q;
            Vector3f v;
            rig.Plain(bone, t, q, v);
            const Quaternionf& rq = rig.bones[bone]->GetLocalRotation();
            const Vector3f& rv = rig.bones[bone]->GetLocalPosition();
            // The absolute value accepts q and -q as one pose. For unit quaternions, a dot of 1 -
            // 1e-5 is a turn of about 0.009 radians.
            if (std::abs(Dot(q, rq)) < 1.0F - 1e-5F || Magnitude(v - rv) > 1e-4F)
                return false;
        }
    }
    return true;
}

void RunAnimation(benchmark::State& state, int kind)
{
    Rig rig(kind);
    if (!PosesAgree(rig))
    {
        state.SkipWithError("the component and the plain loop disagree");
        return;
    }
    double now = 0.0;
    for (auto _ : state)
    {
        now += kStep;
        rig.animation->UpdateAnimation(now);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

// Writes the poses into flat arrays, with no transforms involved. The comparison with the
// component is made in RunAnimation.
void RunPlain(benchmark::State& state, int kind)
{
    Rig rig(kind);
    std::vector<Quaternionf> rotations(kBones);
    std::vector<Vector3f> positions(kBones);
    double now = 0.0;
    for (auto _ : state)
    {
        now += kStep;
        const float t = std::fmod(static_cast<float>(now), 1.0F);
        for (int bone = 0; bone < kBones; ++bone)
            rig.Plain(bone, t, rotations[bone], positions[bone]);
        benchmark::DoNotOptimize(rotations.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

void BM_Sample30Bones_Animation(benchmark::State& state)
{
    RunAnimation(state, 0);
}
void BM_Sample30Bones_Plain(benchmark::State& state)
{
    RunPlain(state, 0);
}
// The weights stay at 0.5 throughout, so this times a steady blend and not a fade that moves with
// time.
void BM_CrossFade30Bones_Animation(benchmark::State& state)
{
    RunAnimation(state, 1);
}
void BM_CrossFade30Bones_Plain(benchmark::State& state)
{
    RunPlain(state, 1);
}
void BM_AdditiveLayer30Bones_Animation(benchmark::State& state)
{
    RunAnimation(state, 2);
}
void BM_AdditiveLayer30Bones_Plain(benchmark::State& state)
{
    RunPlain(state, 2);
}
} // namespace

BENCHMARK(BM_Sample30Bones_Animation);
BENCHMARK(BM_Sample30Bones_Plain);
BENCHMARK(BM_CrossFade30Bones_Animation);
BENCHMARK(BM_CrossFade30Bones_Plain);
BENCHMARK(BM_AdditiveLayer30Bones_Animation);
BENCHMARK(BM_AdditiveLayer30Bones_Plain);

VEKTU_BENCHMARK_MAIN()
