/*
 * Builds the three-object chain that the animation tests bind clips to, and gives them short ways
 * to fill those clips. SetUp() creates the objects from the root down and puts the Animation on
 * the root, so curve paths are relative to it, such as "Arm/Hand". AddRotation() and its siblings
 * append a curve to a clip and report the change; AddState() then hands the finished clip to the
 * animation. MakeObject() records instance IDs, from which TearDown() destroys whatever the test
 * has left.
 */
#pragma once

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A small hierarchy for the animation's binding and blending: "Root" with the animation, its
// child "Arm" and the arm's child "Hand". Objects and clips go when the test ends.
class AnimatedHierarchyTest : public ClipTest
{
protected:
    void SetUp() override
    {
        // The time manager is global, so each test starts at zero and leaves it at zero.
        GetTimeManager().SetTime(0.0);
        m_Root = &MakeObject("Root", nullptr);
        m_Arm = &MakeObject("Arm", m_Root);
        m_Hand = &MakeObject("Hand", m_Arm);
        std::string error;
        m_Animation =
            static_cast<Animation*>(AddComponent(*m_Root, ClassID(Animation), nullptr, &error));
        EXPECT_EQ(error, "");
    }
    void TearDown() override
    {
        // Newest first, so children go before their parents. The lookup by ID skips objects the
        // test has already destroyed, where a stored pointer would dangle.
        for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
            if (Object* object = Object::IDToPointer(*id))
                DestroyObjectHighLevel(object, true);
        ClipTest::TearDown();
        GetTimeManager().SetTime(0.0);
    }

    Vektu::GameObject& MakeObject(const char* name, Vektu::GameObject* parent)
    {
        Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(gameObject.GetInstanceID());
        if (parent != nullptr)
            TransformOf(gameObject).SetParent(&TransformOf(*parent));
        return gameObject;
    }
    static Transform& TransformOf(Vektu::GameObject& gameObject)
    {
        // Requires an object with a Transform; MakeObject() gives one to each object it creates.
        return *gameObject.QueryComponentT<Transform>();
    }
    template <class T>
    T& Add(Vektu::GameObject& gameObject, int classID)
    {
        std::string error;
        Vektu::Component* component = AddComponent(gameObject, classID, nullptr, &error);
        EXPECT_EQ(error, "");
        // The cast is unchecked: classID has to name T or a class derived from it.
        return *static_cast<T*>(component);
    }

    static void AddRotation(AnimationClip& clip, const char* path, const Quaternionf& from,
                            const Quaternionf& to, float length = 1.0F)
    {
        AnimationClip::QuaternionCurve curve;
        curve.path = path;
        curve.curve = MakeCurve<Quaternionf>({Key(0.0F, from), Key(length, to)});
        clip.GetRotationCurves().push_back(curve);
        clip.ClipWasModified();
    }
    // Vector curves run linearly from their first to their last key.
    static void AddPosition(AnimationClip& clip, const char* path, const Vector3f& from,
                            const Vector3f& to, float length = 1.0F)
    {
        AnimationClip::Vector3Curve curve;
        curve.path = path;
        // Used as in and out slope of both keys, which makes the curve a straight line. From (0,
        // 0, 0) to (1, 0, 0) in 2 seconds the slope is (0.5, 0, 0). The length must not be zero,
        // as it is the divisor.
        const Vector3f slope = (to - from) / length;
        curve.curve =
            MakeCurve<Vector3f>({Key(0.0F, from, slope, slope), Key(length, to, slope, slope)});
        clip.GetPositionCurves().push_back(curve);
        clip.ClipWasModified();
    }
    static void AddScale(AnimationClip& clip, const char* path, const Vector3f& from,
                         const Vector3f& to, float length = 1.0F)
    {
        AnimationClip::Vector3Curve curve;
        curve.path = path;
        const Vector3f slope = (to - from) / length;
        curve.curve =
            MakeCurve<Vector3f>({Key(0.0F, from, slope, slope), Key(length, to, slope, slope)});
        clip.GetScaleCurves().push_back(curve);
        clip.ClipWasModified();
    }
    static void AddFloat(AnimationClip& clip, const char* path, int classID, const char* attribute,
                         std::initializer_list<KeyframeTpl<float>> keys)
    {
        // Unlike the vector helpers, this one takes ready keys, so a test can make a one-key
        // curve.
        AnimationClip::FloatCurve curve;
        curve.path = path;
        curve.classID = classID;
        curve.attribute = attribute;
        curve.curve = MakeCurve(keys);
        clip.GetFloatCurves().push_back(curve);
        clip.ClipWasModified();
    }
    // The clip added to the animation under its own name, with its state.
    AnimationState& AddState(AnimationClip& clip)
    {
        m_Animation->AddClip(clip, clip.GetName());
        AnimationState* state = m_Animation->GetState(std::string(clip.GetName()));
        EXPECT_NE(state, nullptr);
        return *state;
    }

    Vektu::GameObject* m_Root = nullptr;
    Vektu::GameObject* m_Arm = nullptr;
    Vektu::GameObject* m_Hand = nullptr;
    Animation* m_Animation = nullptr;

private:
    std::vector<int> m_Objects;
};
