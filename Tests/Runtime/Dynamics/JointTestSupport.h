#pragma once

#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Filters/Renderer.h"
#include "Tests/Runtime/Dynamics/RigidbodyTestSupport.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

// A renderer whose local bounds are what the test gives, for the bounds a new joint reads.
// Registered under a class ID no class of the player uses.

class BoundsRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(BoundsRenderer, Renderer)

public:
    BoundsRenderer(MemLabelId label, ObjectCreationMode mode);
    ~BoundsRenderer() override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Render(int, const ShadeForm::ChannelAssigns&) override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = box; }

    AABB box = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 1.0F, 1.0F));
};

// Joints on bodies made as code makes them, with their kit joints read back.
class JointTest : public RigidbodyTest
{
protected:
    // The joint class added to the body's game object.
    template <class T>
    T& AddJoint(Rigidbody& body, const char* className)
    {
        return *static_cast<T*>(AddJointNamed(body, className));
    }
    Vektu::Component* AddJointNamed(Rigidbody& body, const char* className);
    // A body of a unit box, hanging from the world on a hinge at its top about z.
    Vektu::HingeJoint& MakeHinged(const Vector3f& position);

    // The live kit joint read back.
    static physicskit::RevoluteJointDescription Revolute(const Vektu::Joint& joint);
    static physicskit::DistanceJointDescription Distance(const Vektu::Joint& joint);
    static physicskit::SixAxisJointDescription SixAxis(const Vektu::Joint& joint);
    static int KitJointCount() { return GetDynamicsScene()->GetJointCount(); }
};

::testing::AssertionResult KitVectorNear(const physicskit::Vec3& actual, const Vector3f& expected,
                                         float tolerance = 1e-4F);
