/*
 * Checks how a physic material's stored values reach the material it holds in the physics kit. A
 * setter changes the stored value and the kit material at once, while AwakeFromLoad checks the
 * stored values, replaces the unusable ones and writes them to the kit again. The tests therefore
 * compare two sides: the getters of PhysicMaterial and those of the kit material behind it. They
 * also follow the copy kept in the scene's material 0, the copies made for an owner, and the
 * stored record. Materials and the manager come from the PhysicsTest fixture.
 */
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Shortens the way from a material to its kit side; the scene and the manager are set up by
// PhysicsTest.
class PhysicMaterialTest : public PhysicsTest
{
protected:
    // Dereferences without a check, so the material must have awoken while the kit was running.
    // The first test asserts that the pointer is not null before it calls this.
    const physicskit::Material& Kit(const PhysicMaterial& material)
    {
        return *material.GetKitMaterial();
    }
};

TEST_F(PhysicMaterialTest, AwakeMakesAKitMaterialWithTheStoredValues)
{
    PhysicMaterial* material = MakeMaterial("Rubber");
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    EXPECT_GE(material->GetMaterialIndex(), 3) << "0 to 2 are the scene's own";
    EXPECT_EQ(GetDynamicsScene()->GetMaterialFromIndex(material->GetMaterialIndex()),
              material->GetKitMaterial());
    EXPECT_FLOAT_EQ(Kit(*material).GetDynamicFriction(), 0.4F);
    EXPECT_FLOAT_EQ(Kit(*material).GetStaticFriction(), 0.4F);

    // No awake follows these setters until later, so the values read from the kit below can have
    // come from the setters alone.
    material->SetBounciness(1.5F);
    material->SetFrictionCombine(physicskit::kCombineMaximum);
    material->SetBounceCombine(physicskit::kCombineMultiply);
    material->SetDynamicFriction2(0.7F);
    material->SetStaticFriction2(0.8F);
    EXPECT_EQ(Kit(*material).GetRestitution(), 1.5F) << "a setter passes the value unclamped";
    EXPECT_EQ(Kit(*material).GetFrictionCombine(), physicskit::kCombineMaximum);
    EXPECT_EQ(Kit(*material).GetRestitutionCombine(), physicskit::kCombineMultiply);
    EXPECT_FLOAT_EQ(Kit(*material).GetDynamicFrictionAlongDirection(), 0.7F);
    EXPECT_FLOAT_EQ(Kit(*material).GetStaticFrictionAlongDirection(), 0.8F);
    // The awake writes the stored 1.5 to the kit as 1.0 but leaves the stored value alone, so a
    // later save would still hold 1.5.
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Kit(*material).GetRestitution(), 1.0F) << "an awake clamps it";
    EXPECT_EQ(material->GetBounciness(), 1.5F);
    EXPECT_EQ(Kit(*material).GetFrictionCombine(), physicskit::kCombineMaximum);

    // The index has to be read before the material is destroyed. Afterwards the scene must answer
    // null for it, which shows that the kit material went with its owner.
    const int index = material->GetMaterialIndex();
    DestroySingleObject(material);
    EXPECT_EQ(GetDynamicsScene()->GetMaterialFromIndex(index), nullptr);
}

// One material goes through all the cases in turn, so the flag has to go on, off, on and off
// again. A setter that could set the flag but not clear it would fail at the second case.
TEST_F(PhysicMaterialTest, AFrictionDirectionTurnsAnisotropyOnAndOff)
{
    struct Case
    {
        Vector3f direction;
        bool anisotropic;
        Vector3f kitDirection;
    };
    // The kit gets a unit vector: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A direction as
    // short as 0.05 counts as none, and the kit then holds the zero vector with the flag clear.
    const Case cases[] = {
        {Vector3f(0.0F, 2.0F, 0.0F), true, Vector3f(0.0F, 1.0F, 0.0F)},
        {Vector3f(0.0F, 0.05F, 0.0F), false, Vector3f::zero},
        {Vector3f(3.0F, 0.0F, 4.0F), true, Vector3f(0.6F, 0.0F, 0.8F)},
        {Vector3f::zero, false, Vector3f::zero},
    };
    PhysicMaterial* material = MakeMaterial("Grooved");
    for (const Case& c : cases)
    {
        material->SetFrictionDirection2(c.direction);
        // The stored direction stays as given, neither normalised nor zeroed, even where the kit
        // gets something else.
        EXPECT_EQ(material->GetFrictionDirection2(), c.direction);
        const bool anisotropic =
            (Kit(*material).GetFlags() & physicskit::kMaterialAnisotropic) != 0;
        EXPECT_EQ(anisotropic, c.anisotropic) << c.direction.y;
        const Vector3f kit = FromKit(Kit(*material).GetAnisotropyDirection());
        EXPECT_NEAR(kit.x, c.kitDirection.x, 1e-6F);
        EXPECT_NEAR(kit.y, c.kitDirection.y, 1e-6F);
        EXPECT_NEAR(kit.z, c.kitDirection.z, 1e-6F);
    }
}

// Material 0 is a copy and not the default material itself, so each setter of the default material
// has to refresh it. The test changes every value in turn and looks at material 0 after each
// change.
TEST_F(PhysicMaterialTest, TheDefaultMaterialIsCopiedIntoMaterialZeroOnEveryChange)
{
    PhysicMaterial* other = MakeMaterial("Other");
    PhysicMaterial* ground = MakeMaterial("Ground");
    ground->SetDynamicFriction(0.2F);
    ground->SetBounciness(0.5F);
    // Setting the default material is followed by an awake, after which the cached pointer and
    // material 0 are expected to match it.
    manager->SetDefaultMaterial(ground);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(manager->GetCachedDefaultMaterial(), ground);
    EXPECT_FLOAT_EQ(KitDefaultMaterial().GetDynamicFriction(), 0.2F);
    EXPECT_FLOAT_EQ(KitDefaultMaterial().GetRestitution(), 0.5F);

    // Pairs a setter of the stored material with the kit getter that must show its effect, so that
    // one loop covers the five float values.
    struct Case
    {
        const char* name;
        void (PhysicMaterial::*set)(float);
        float (physicskit::Material::*get)() const;
    };
    const Case cases[] = {
        {"dynamic friction", &PhysicMaterial::SetDynamicFriction,
         &physicskit::Material::GetDynamicFriction},
        {"static friction", &PhysicMaterial::SetStaticFriction,
         &physicskit::Material::GetStaticFriction},
        {"bounciness", &PhysicMaterial::SetBounciness, &physicskit::Material::GetRestitution},
        {"dynamic friction 2", &PhysicMaterial::SetDynamicFriction2,
         &physicskit::Material::GetDynamicFrictionAlongDirection},
        {"static friction 2", &PhysicMaterial::SetStaticFriction2,
         &physicskit::Material::GetStaticFrictionAlongDirection},
    };
    // For each value the default material is set to 0.75 and then another one to 0.25. Material 0
    // must still read 0.75, so a setter may refresh it only when its own material is the default.
    for (const Case& c : cases)
    {
        (ground->*c.set)(0.75F);
        EXPECT_FLOAT_EQ((KitDefaultMaterial().*c.get)(), 0.75F) << c.name;
        (other->*c.set)(0.25F);
        EXPECT_FLOAT_EQ((KitDefaultMaterial().*c.get)(), 0.75F) << c.name << " of another material";
    }
    ground->SetFrictionCombine(physicskit::kCombineMinimum);
    ground->SetFrictionDirection2(Vector3f(0.0F, 0.0F, 1.0F));
    EXPECT_EQ(KitDefaultMaterial().GetFrictionCombine(), physicskit::kCombineMinimum);
    EXPECT_EQ(KitDefaultMaterial().GetFlags(), uint32_t(physicskit::kMaterialAnisotropic));

    // Without it the default material is friction 0.6 and no bounce again.
    DestroySingleObject(ground);
    // The cached pointer must be null as soon as the material is gone, before any awake; otherwise
    // it would dangle. The values of material 0 are checked after the awake that follows.
    EXPECT_EQ(manager->GetCachedDefaultMaterial(), nullptr);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(KitDefaultMaterial().GetDynamicFriction(), 0.6F);
    EXPECT_FLOAT_EQ(KitDefaultMaterial().GetRestitution(), 0.0F);
}

// A copy is made when the material passed in does not belong to the given owner, and the same
// pointer comes back when it does. Callers can therefore ask repeatedly without piling up copies.
TEST_F(PhysicMaterialTest, InstancedCopiesBelongToTheirOwner)
{
    PhysicMaterial* ice = MakeMaterial("Ice");
    ice->SetDynamicFriction(0.05F);
    ice->SetFrictionDirection2(Vector3f(1.0F, 0.0F, 0.0F));
    Object* owner =
        Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
    Object* another =
        Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);

    PhysicMaterial* copy = PhysicMaterial::GetInstantiatedMaterial(ice, *owner);
    ASSERT_NE(copy, ice);
    EXPECT_STREQ(copy->GetName(), "Ice (Instance)");
    EXPECT_LT(copy->GetInstanceID(), 0) << "a run-time object";
    EXPECT_EQ(copy->GetOwnerInstanceID(), owner->GetInstanceID());
    EXPECT_EQ(copy->GetDynamicFriction(), 0.05F);
    EXPECT_EQ(copy->GetFrictionDirection2().x, 1.0F);
    ASSERT_NE(copy->GetKitMaterial(), nullptr);
    // The copy has a kit material of its own, so changing its friction cannot alter the source's.
    EXPECT_NE(copy->GetMaterialIndex(), ice->GetMaterialIndex());
    EXPECT_EQ(PhysicMaterial::GetInstantiatedMaterial(copy, *owner), copy);
    // The copy belongs to the first owner, so a second owner gets a copy of that copy, and the
    // suffix is added once more.
    PhysicMaterial* copyOfCopy = PhysicMaterial::GetInstantiatedMaterial(copy, *another);
    EXPECT_STREQ(copyOfCopy->GetName(), "Ice (Instance) (Instance)");
    // With no source material the result is a new one with the default friction of 0.4, which is
    // owned like any other copy.
    PhysicMaterial* fresh = PhysicMaterial::GetInstantiatedMaterial(nullptr, *owner);
    EXPECT_STREQ(fresh->GetName(), "Default (Instance)");
    EXPECT_EQ(fresh->GetDynamicFriction(), 0.4F);
    EXPECT_EQ(fresh->GetOwnerInstanceID(), owner->GetInstanceID());
    DestroySingleObject(owner);
    DestroySingleObject(another);
}

TEST_F(PhysicMaterialTest, StoredValuesThePhysicsCannotUseGiveWayToTheDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why the
        // not-a-number case makes its own value instead of using the local one.
        void (*spoil)(PhysicMaterial&);
        float (PhysicMaterial::*get)() const;
        float expected;
        const char* message;
    };
    const Case cases[] = {
        {"negative friction", [](PhysicMaterial& m) { m.SetDynamicFriction(-1.0F); },
         &PhysicMaterial::GetDynamicFriction, 0.4F, "a dynamicFriction of -1"},
        {"friction not a number", [](PhysicMaterial& m) { m.SetStaticFriction(std::nanf("")); },
         &PhysicMaterial::GetStaticFriction, 0.4F, "a staticFriction of nan"},
        {"bounciness not finite", [](PhysicMaterial& m) { m.SetBounciness(INFINITY); },
         &PhysicMaterial::GetBounciness, 0.0F, "a bounciness of inf"},
        {"negative anisotropic friction", [](PhysicMaterial& m) { m.SetStaticFriction2(-0.5F); },
         &PhysicMaterial::GetStaticFriction2, 0.0F, "a staticFriction2 of -0.5"},
    };
    for (const Case& c : cases)
    {
        // Produced by hand because MakeMaterial returns a material that has already awoken. Here
        // the bad value has to be in place before the first awake, as it would be after loading.
        PhysicMaterial* material = static_cast<PhysicMaterial*>(
            Object::Produce(ClassID(PhysicMaterial), 0, kMemBaseObject, kCreateOnMainThread));
        material->Reset();
        material->SetName("Damaged");
        c.spoil(*material);
        // Capturing starts after the bad value is set, so the message must come from the awake and
        // not from the setter.
        LogCapture log;
        material->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_TRUE(log.Contains(std::string("The physic material Damaged has ") + c.message))
            << c.name;
        EXPECT_EQ((material->*c.get)(), c.expected) << c.name;
        EXPECT_NE(material->GetKitMaterial(), nullptr) << c.name;
        DestroySingleObject(material);
    }
    PhysicMaterial* modes = static_cast<PhysicMaterial*>(
        Object::Produce(ClassID(PhysicMaterial), 0, kMemBaseObject, kCreateOnMainThread));
    modes->Reset();
    modes->SetFrictionCombine(9);
    // One component that is not finite discards the whole direction, and the unknown combine mode
    // falls back to 0.
    modes->SetFrictionDirection2(Vector3f(nan, 0.0F, 0.0F));
    LogCapture log;
    modes->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(log.Contains("the unknown combine mode 9"));
    EXPECT_TRUE(log.Contains("friction direction that is not finite"));
    EXPECT_EQ(modes->GetFrictionCombine(), 0);
    EXPECT_EQ(modes->GetFrictionDirection2(), Vector3f::zero);
}

TEST_F(PhysicMaterialTest, TheStoredRecordKeepsItsOrderAndReadsTheOldBounceName)
{
    PhysicMaterial* material = MakeMaterial("Stored");
    material->SetDynamicFriction(0.1F);
    material->SetStaticFriction(0.2F);
    material->SetBounciness(0.3F);
    material->SetFrictionCombine(1);
    material->SetBounceCombine(3);
    material->SetFrictionDirection2(Vector3f(0.0F, 0.0F, 5.0F));
    material->SetDynamicFriction2(0.6F);
    material->SetStaticFriction2(0.7F);
    std::vector<std::string> names;
    // The names are compared as a list, so a field that is moved, added or renamed fails here.
    for (const TypeTree& field : DescribeObject(*material).m_Children)
        names.push_back(field.m_FieldName);
    EXPECT_EQ(names,
              (std::vector<std::string>{"m_Name", "dynamicFriction", "staticFriction", "bounciness",
                                        "frictionCombine", "bounceCombine", "frictionDirection2",
                                        "dynamicFriction2", "staticFriction2"}));
    PhysicMaterial* loaded = MakeMaterial("");
    // Reading fills the stored fields, and the awake after it carries them to the kit. The
    // restitution check at the kit covers that second step.
    ReadObject(*loaded, WriteObject(*material));
    loaded->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_STREQ(loaded->GetName(), "Stored");
    EXPECT_EQ(loaded->GetBounciness(), 0.3F);
    EXPECT_EQ(loaded->GetBounceCombine(), 3);
    EXPECT_EQ(loaded->GetFrictionDirection2().z, 5.0F);
    EXPECT_EQ(loaded->GetStaticFriction2(), 0.7F);
    EXPECT_FLOAT_EQ(loaded->GetKitMaterial()->GetRestitution(), 0.3F);
    // The table is looked up by class and present field name and yields the older names accepted
    // for that field.
    const auto found = gAllowNameConversion.find(std::make_pair("PhysicMaterial", "bounciness"));
    ASSERT_NE(found, gAllowNameConversion.end());
    EXPECT_EQ(found->second.count("bouncyness"), 1u);
}
} // namespace
