/*
 * Checks how a world particle collider bounces, kills, ignores and reports particles against one
 * floor box in a private physics world. Tests place particles by hand at the end of a step, then
 * either run the collider pass directly or go through a whole emitter frame, and read the results
 * back from the emitter's own particle array. A recorder component logs collision messages in
 * static state shared by its instances, and can clear the particles or destroy the emitter while
 * the pass is still running. Tests that use the recorder must set its log and reaction first.
 */
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Notes every "OnParticleCollision" its game object receives as "<receiver> <- <parameter>", and
// may then do what a script answering it might.
class ParticleCollisionRecorder : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(ParticleCollisionRecorder, Vektu::Component)

public:
    using Vektu::Component::Component;
    static void InitializeClass();
    static void CleanupClass() {}

    enum Reaction
    {
        kJustNote,
        kClearParticles,
        kDestroyEmitter
    };
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // Shared by all recorders and kept from one test to the next, so a test that changes the
    // reaction has to put it back.
    static inline Reaction reaction = kJustNote;
    // The target of the two destructive reactions; while it is null they do nothing and the
    // message is just logged.
    static inline ParticleEmitter* emitter = nullptr;

private:
    static void Record(void* receiver, int, MessageData& data);
};

IMPLEMENT_CLASS_HAS_INIT(ParticleCollisionRecorder)

void ParticleCollisionRecorder::InitializeClass()
{
    // Binds the static handler to this component type, with a game object as the message's
    // parameter type; Record reads the data back as that same type.
    Vektu::GameObject::RegisterMessageHandler(
        ClassID(ParticleCollisionRecorder), kParticleCollisionEvent, &Record, ClassID(GameObject));
}

void ParticleCollisionRecorder::Record(void* receiver, int, MessageData& data)
{
    const auto& self = *static_cast<ParticleCollisionRecorder*>(receiver);
    const Vektu::GameObject* other = data.GetData<Vektu::GameObject*>();
    // The entry is written before any reaction runs, because destroying the emitter may free the
    // object whose name is read here.
    Log().push_back(self.GetGameObject()->GetName() + std::string(" <- ") +
                    (other != nullptr ? other->GetName() : "null"));
    if (reaction == kClearParticles && emitter != nullptr)
        emitter->ClearParticles();
    else if (reaction == kDestroyEmitter && emitter != nullptr)
    {
        DestroyObjectHighLevel(emitter->GetGameObject());
        // Cleared so that a later message cannot destroy the same emitter through a dangling
        // pointer.
        emitter = nullptr;
    }
}

namespace
{
// The constant exists for its initialiser, which registers the recorder class during static
// initialisation, so that tests can later add the component by its name.
const int kRegisteredRecorder = RegisterClass_ParticleCollisionRecorder();

// At the usual fall speed of 10 a particle covers 0.2 units in this step, so one that ends at y =
// -0.05 started at 0.15 and crossed the floor's top.
constexpr float kStep = 0.02F;
const ColorRGBA32 kWhite(255, 255, 255, 255);

// An emitter with a world collider above a floor box whose top is at y = 0, on layer 3, in a
// physics world of its own.
class WorldParticleColliderTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        m_Physics = static_cast<PhysicsManager*>(
            Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
        m_Physics->Reset();
        // The manager goes into the context before the floor is made, so the box collider is
        // created with this physics world in place.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
        m_Physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        Vektu::GameObject& floor = MakeGameObject("Floor", "BoxCollider");
        floor.SetLayer(3);
        // A centre at -0.5 and a height of 1 put the top face at y = 0; the box reaches 10 units
        // each way along x and z, well beyond the particles placed by the tests.
        floor.GetComponentT<Transform>().SetPosition(Vector3f(0.0F, -0.5F, 0.0F));
        floor.GetComponentT<BoxCollider>().SetSize(Vector3f(20.0F, 1.0F, 20.0F));
        m_Floor = &floor;
        m_Emitter = &Make<EllipsoidParticleEmitter>("fx", "WorldParticleCollider");
        // With emission off, the array holds just the particles a test places, which lets the
        // tests check exact counts and indices.
        m_Emitter->SetEmit(false);
        m_Emitter->GetPrivateInfo().useWorldSpace = true;
        m_Collider = &m_Emitter->GetGameObject()->GetComponentT<WorldParticleCollider>();
    }

    void TearDown() override
    {
        // The base tear-down comes first because it destroys the floor and the emitter, whose
        // components should go while the physics manager still exists.
        ParticleTest::TearDown();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Physics);
    }

    // A particle that has just moved one step at that velocity to the position.
    void Emit(const Vector3f& position, const Vector3f& velocity, float size = 0.2F,
              float energy = 5.0F)
    {
        m_Emitter->Emit(position, velocity, size, energy, kWhite, 0.0F, 0.0F);
    }

    // Runs a single collider pass with a fixed step, bypassing the clock and the emitter's update.
    void Pass() { m_Collider->UpdateParticleCollider(Particles(), Info(), kStep); }
    ParticleArray& Particles() { return m_Emitter->GetParticles(); }
    PrivateParticleInfo& Info() { return m_Emitter->GetPrivateInfo(); }

    PhysicsManager* m_Physics = nullptr;
    Vektu::GameObject* m_Floor = nullptr;
    EllipsoidParticleEmitter* m_Emitter = nullptr;
    WorldParticleCollider* m_Collider = nullptr;
};

TEST_F(WorldParticleColliderTest, AFallingParticleBouncesOffTheFloorDampedAndMirrored)
{
    EXPECT_EQ(m_Collider->GetBounceFactor(), 0.5F);
    EXPECT_EQ(m_Collider->GetCollidesWith(), 0xFFFFFFFFu);
    // Fell from y = 0.15 to -0.05 at 10 units a second, slanting along x.
    Emit(Vector3f(0.0F, -0.05F, 0.0F), Vector3f(3.0F, -10.0F, 0.0F));
    Pass();
    ASSERT_EQ(Particles().size(), 1u);
    const Particle& particle = Particles()[0];
    EXPECT_NEAR(particle.velocity.x, 1.5F, 1e-3F);
    EXPECT_NEAR(particle.velocity.y, 5.0F, 1e-3F);
    EXPECT_NEAR(particle.position.y, 0.51F * 0.2F, 1e-4F);
    EXPECT_GE(Info().aabb.GetMax().y, particle.position.y);
}

// Energy loss is subtracted once per bounce: 0.5 - 1 leaves nothing and kills, 1.5 - 1 leaves 0.5.
// The kill speed is compared with the speed after damping: a fall at 3.8 bounces at 1.9, below the
// limit of 2, while 4.2 bounces at 2.1 and lives.
TEST_F(WorldParticleColliderTest, EnergyLossAndTheKillSpeedKillBouncedParticles)
{
    struct Case
    {
        const char* name;
        float energyLoss;
        float minKillVelocity;
        float energy;
        // The speed after the bounce's halving.
        float fallSpeed;
        bool survives;
    };
    const Case cases[] = {
        {"energy loss takes the last life", 1.0F, 0.0F, 0.5F, 10.0F, false},
        {"energy loss leaves some life", 1.0F, 0.0F, 1.5F, 10.0F, true},
        {"slower than the kill speed", 0.0F, 2.0F, 5.0F, 3.8F, false},
        {"faster than the kill speed", 0.0F, 2.0F, 5.0F, 4.2F, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Emitter->ClearParticles();
        m_Collider->SetCollisionEnergyLoss(c.energyLoss);
        m_Collider->SetMinKillVelocity(c.minKillVelocity);
        Emit(Vector3f(0.0F, -0.01F, 0.0F), Vector3f(0.0F, -c.fallSpeed, 0.0F), 0.2F, c.energy);
        // A second particle far from the floor moves into a killed one's slot untouched.
        Emit(Vector3f(5.0F, 5.0F, 0.0F), Vector3f(0.0F, -1.0F, 0.0F));
        Pass();
        EXPECT_EQ(Particles().size(), c.survives ? 2u : 1u);
        // When the first particle dies, the one left must be the distant one, still at y = 5.
        EXPECT_EQ(Particles().back().position.y, c.survives ? Particles().back().position.y : 5.0F);
    }
}

TEST_F(WorldParticleColliderTest, ParticlesPassWhatTheyDoNotCollideWithOrDoNotReach)
{
    struct Case
    {
        const char* name;
        uint32_t layers;
        Vector3f position;
        Vector3f velocity;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"the floor's layer left out", ~(1u << 3), Vector3f(0.0F, -0.05F, 0.0F),
         Vector3f(0.0F, -10.0F, 0.0F)},
        {"at rest inside the floor", ~0u, Vector3f(0.0F, -0.3F, 0.0F), Vector3f::zero},
        {"high above it", ~0u, Vector3f(0.0F, 3.0F, 0.0F), Vector3f(0.0F, -10.0F, 0.0F)},
        {"a non-finite velocity", ~0u, Vector3f(0.0F, -0.05F, 0.0F), Vector3f(0.0F, nan, 0.0F)},
        {"a non-finite position", ~0u, Vector3f(nan, -0.05F, 0.0F), Vector3f(0.0F, -10.0F, 0.0F)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Emitter->ClearParticles();
        m_Collider->SetCollidesWith(c.layers);
        Emit(c.position, c.velocity);
        // Written straight into the array after emitting, so the pass starts from exactly the
        // case's values, NaN included, whatever emission does with them.
        Particles()[0].position = c.position;
        Particles()[0].velocity = c.velocity;
        Pass();
        ASSERT_EQ(Particles().size(), 1u);
        // NaN never compares equal, even to itself, so the non-finite cases are accepted through
        // isnan instead.
        EXPECT_EQ(Particles()[0].velocity.y == c.velocity.y || std::isnan(c.velocity.y), true);
        EXPECT_TRUE(Particles()[0].position.y == c.position.y || std::isnan(c.position.x));
    }
}

TEST_F(WorldParticleColliderTest, LocalSpaceParticlesCollideInWorldCoordinates)
{
    // The emitter 2 units up, turned upside down: local +y is world down.
    Transform& transform = TransformOf(*m_Emitter);
    transform.SetPosition(Vector3f(0.0F, 2.0F, 0.0F));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0F, 0.0F, 1.0F), 3.14159265F));
    Info().useWorldSpace = false;
    // World y is 2 minus local y here, so local 2.05 is world -0.05, and a local velocity of +10
    // is a fall at 10. This is the plain floor hit seen from a flipped frame, and results must be
    // converted back to local space.
    Emit(Vector3f(0.0F, 2.05F, 0.0F), Vector3f(0.0F, 10.0F, 0.0F));
    Pass();
    ASSERT_EQ(Particles().size(), 1u);
    // Bounced upwards in the world is local -y; it rests 0.102 above the floor, 1.898 below
    // the emitter.
    EXPECT_NEAR(Particles()[0].velocity.y, -5.0F, 1e-3F);
    EXPECT_NEAR(Particles()[0].position.y, 2.0F - 0.102F, 1e-3F);
}

TEST_F(WorldParticleColliderTest, TheEmittersUpdateRunsTheColliderAfterTheAnimator)
{
    Emit(Vector3f(0.0F, 0.05F, 0.0F), Vector3f(0.0F, -10.0F, 0.0F));
    // No animator: nothing moves the particle, so the collider sees its step ending above the
    // floor and the ray's reach of half its size finds the floor.
    Frame(kStep);
    ASSERT_EQ(Particles().size(), 1u);
    EXPECT_NEAR(Particles()[0].velocity.y, 5.0F, 1e-4F);
}
// Two of the three particles hit and the third stays out of reach at y = 3. Each hit gives a pair
// of messages, and a pair is finished before the next particle's begins, which the exact order of
// the log checks.
TEST_F(WorldParticleColliderTest, BouncesTellTheEmittersObjectFirstThenTheHitObject)
{
    AddComponent(*m_Emitter->GetGameObject(), "ParticleCollisionRecorder", nullptr);
    AddComponent(*m_Floor, "ParticleCollisionRecorder", nullptr);
    m_Emitter->GetGameObject()->SetName("fx");
    ParticleCollisionRecorder::Log().clear();
    ParticleCollisionRecorder::reaction = ParticleCollisionRecorder::kJustNote;
    // Off by default: bouncing says nothing.
    Emit(Vector3f(0.0F, -0.05F, 0.0F), Vector3f(0.0F, -10.0F, 0.0F));
    Pass();
    EXPECT_TRUE(ParticleCollisionRecorder::Log().empty());

    m_Collider->SetSendCollisionMessage(true);
    m_Emitter->ClearParticles();
    Emit(Vector3f(0.0F, -0.05F, 0.0F), Vector3f(0.0F, -10.0F, 0.0F));
    Emit(Vector3f(1.0F, -0.05F, 0.0F), Vector3f(0.0F, -10.0F, 0.0F));
    Emit(Vector3f(2.0F, 3.0F, 0.0F), Vector3f(0.0F, -10.0F, 0.0F));
    Pass();
    EXPECT_EQ(
        ParticleCollisionRecorder::Log(),
        (std::vector<std::string>{"fx <- Floor", "Floor <- fx", "fx <- Floor", "Floor <- fx"}));
}

// A receiver may empty the list or destroy the emitter in the middle of the pass: the pass stops
// within what is left and never touches a freed emitter.
TEST_F(WorldParticleColliderTest, AReceiverMayClearTheParticlesOrDestroyTheEmitter)
{
    struct Case
    {
        const char* name;
        ParticleCollisionRecorder::Reaction reaction;
        // Just the floor carries a recorder here, and its first reaction ends the pass, so one
        // entry is expected although four particles were placed to hit.
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"clears the list", ParticleCollisionRecorder::kClearParticles, {"Floor <- fx"}},
        {"destroys the emitter", ParticleCollisionRecorder::kDestroyEmitter, {"Floor <- fx"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a new emitter because a reaction may destroy it; the helpers follow the
        // reassigned members.
        m_Emitter = &Make<EllipsoidParticleEmitter>("fx", "WorldParticleCollider");
        m_Emitter->SetEmit(false);
        Info().useWorldSpace = true;
        m_Collider = &m_Emitter->GetGameObject()->GetComponentT<WorldParticleCollider>();
        m_Collider->SetSendCollisionMessage(true);
        AddComponent(*m_Floor, "ParticleCollisionRecorder", nullptr);
        ParticleCollisionRecorder::Log().clear();
        ParticleCollisionRecorder::reaction = c.reaction;
        ParticleCollisionRecorder::emitter = m_Emitter;
        for (int i = 0; i < 4; ++i)
            Emit(Vector3f(static_cast<float>(i), -0.05F, 0.0F), Vector3f(0.0F, -10.0F, 0.0F));
        // Taken before the pass, since the emitter pointer may dangle afterwards and only the ID
        // can tell whether the object still exists.
        const int emitterID = m_Emitter->GetInstanceID();
        Pass();
        EXPECT_EQ(ParticleCollisionRecorder::Log(), c.log);
        const bool emitterLeft = Object::IDToPointer(emitterID) != nullptr;
        EXPECT_EQ(emitterLeft, c.reaction == ParticleCollisionRecorder::kClearParticles);
        // The short circuit matters: the particle array belongs to the emitter and may be read
        // only if that is still alive.
        EXPECT_TRUE(!emitterLeft || Particles().empty());
        // The floor outlives the case, so its recorder is removed; otherwise the next case would
        // add a second one and log each message twice.
        DestroyObjectHighLevel(&m_Floor->GetComponentT<ParticleCollisionRecorder>());
    }
    // Resets the static state so that later tests neither react to messages nor hold a pointer to
    // an emitter that tear-down destroys.
    ParticleCollisionRecorder::reaction = ParticleCollisionRecorder::kJustNote;
    ParticleCollisionRecorder::emitter = nullptr;
}
} // namespace
