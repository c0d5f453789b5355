#include "Tests/Runtime/Dynamics/JointTestSupport.h"

#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Misc/GameObjectUtility.h"

IMPLEMENT_CLASS(BoundsRenderer)

namespace
{
// The constant exists for its initializer, which registers the class during static initialization,
// ahead of the tests that add the component by its name.
const int kRegisteredBoundsRenderer = RegisterClass_BoundsRenderer();
} // namespace

BoundsRenderer::BoundsRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode)
{
}

BoundsRenderer::~BoundsRenderer() = default;

Vektu::Component* JointTest::AddJointNamed(Rigidbody& body, const char* className)
{
    std::string error;
    Vektu::Component* joint = AddComponent(*body.GetGameObject(), className, &error);
    // An EXPECT, since gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_NE(joint, nullptr) << error;
    return joint;
}

Vektu::HingeJoint& JointTest::MakeHinged(const Vector3f& position)
{
    Rigidbody& body = MakeBody(position);
    Vektu::HingeJoint& hinge = AddJoint<Vektu::HingeJoint>(body, "HingeJoint");
    hinge.SetAnchor(Vector3f(0.0F, 0.5F, 0.0F));
    hinge.SetAxis(Vector3f(0.0F, 0.0F, 1.0F));
    hinge.SetConnectedBody(PPtr<Rigidbody>());
    return hinge;
}

physicskit::RevoluteJointDescription JointTest::Revolute(const Vektu::Joint& joint)
{
    physicskit::RevoluteJointDescription description;
    EXPECT_NE(joint.GetKitJoint(), nullptr);
    // EXPECT_NE does not stop the function, so the pointer is tested again; without a kit joint
    // the caller gets a description as constructed.
    if (joint.GetKitJoint() != nullptr)
        static_cast<physicskit::RevoluteJoint*>(joint.GetKitJoint())
            ->SaveToDescription(&description);
    return description;
}

physicskit::DistanceJointDescription JointTest::Distance(const Vektu::Joint& joint)
{
    physicskit::DistanceJointDescription description;
    EXPECT_NE(joint.GetKitJoint(), nullptr);
    if (joint.GetKitJoint() != nullptr)
        static_cast<physicskit::DistanceJoint*>(joint.GetKitJoint())
            ->SaveToDescription(&description);
    return description;
}

physicskit::SixAxisJointDescription JointTest::SixAxis(const Vektu::Joint& joint)
{
    physicskit::SixAxisJointDescription description;
    EXPECT_NE(joint.GetKitJoint(), nullptr);
    if (joint.GetKitJoint() != nullptr)
        static_cast<physicskit::SixAxisJoint*>(joint.GetKitJoint())
            ->SaveToDescription(&description);
    return description;
}

::testing::AssertionResult KitVectorNear(const physicskit::Vec3& actual, const Vector3f& expected,
                                         float tolerance)
{
    return VectorNear(FromKit(actual), expected, tolerance);
}
