/*
 * Keeps a physic material's stored fields in step with a material of the kit's scene.
 * AwakeFromLoad first repairs the fields, then creates the kit material or updates it in place,
 * and the setters later pass single values on. When this material is the manager's cached default,
 * each of these paths ends by copying the kit material's state into the scene's material 0.
 * GetInstantiatedMaterial makes copies that belong to one owner, each with its own kit material.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <string>

IMPLEMENT_CLASS_HAS_INIT(PhysicMaterial)
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

namespace
{
const float kDefaultFriction = 0.4F;
// A friction direction shorter than this turns anisotropic friction off.
const float kShortestFrictionDirection = 0.1F;

bool IsCombineMode(int mode)
{
    // Relies on the kit numbering its combine modes without gaps, from the average as the lowest
    // to the maximum as the highest.
    return mode >= physicskit::kCombineAverage && mode <= physicskit::kCombineMaximum;
}
} // namespace

void PhysicMaterial::InitializeClass()
{
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

PhysicMaterial::PhysicMaterial(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , frictionDirection2(Vector3f::zero)
    , frictionCombine(physicskit::kCombineAverage)
    , bounceCombine(physicskit::kCombineAverage)
    , dynamicFriction(kDefaultFriction)
    , staticFriction(kDefaultFriction)
    , bounciness(0.0F)
    , dynamicFriction2(0.0F)
    , staticFriction2(0.0F)
    , m_MaterialIndex(-1)
    , m_KitMaterial(nullptr)
    , m_OwnerInstanceID(0)
{
}

PhysicMaterial::~PhysicMaterial()
{
    // The kit material is released through the scene, so without a scene there is nothing to call.
    if (m_KitMaterial != nullptr && GetDynamicsScene() != nullptr)
        GetDynamicsScene()->ReleaseMaterial(*m_KitMaterial);
    // The manager pointer needs no check of its own: IsTheDefaultMaterial answers false when there
    // is no manager.
    if (IsTheDefaultMaterial())
        GetPhysicsManagerPtr()->ForgetCachedDefaultMaterial();
}

void PhysicMaterial::Reset()
{
    // Changes the stored fields only; an existing kit material gets them at the next
    // AwakeFromLoad.
    Super::Reset();
    frictionCombine = physicskit::kCombineAverage;
    bounceCombine = physicskit::kCombineAverage;
    dynamicFriction = kDefaultFriction;
    staticFriction = kDefaultFriction;
    bounciness = 0.0F;
    dynamicFriction2 = 0.0F;
    staticFriction2 = 0.0F;
    frictionDirection2 = Vector3f::zero;
}

void PhysicMaterial::ReplaceUnusableValues()
{
    struct Value
    {
        float* field;
        float fallback;
        const char* name;
        // Set for the bounciness alone, because AwakeFromLoad clamps it for the kit: -0.5 stays
        // stored and is handed over as 0, while a friction of -0.5 is replaced here.
        bool mayBeNegative;
    };
    const Value values[] = {
        {&dynamicFriction, kDefaultFriction, "dynamicFriction", false},
        {&staticFriction, kDefaultFriction, "staticFriction", false},
        {&bounciness, 0.0F, "bounciness", true},
        {&dynamicFriction2, 0.0F, "dynamicFriction2", false},
        {&staticFriction2, 0.0F, "staticFriction2", false},
    };
    for (const Value& value : values)
    {
        const float stored = *value.field;
        // The finite test comes first and holds for every value, so a NaN or infinite bounciness
        // is replaced even though it may be negative.
        if (std::isfinite(stored) && (value.mayBeNegative || stored >= 0.0F))
            continue;
        ErrorStringObjectID(Format("The physic material %s has a %s of %g, which physics cannot "
                                   "use; %g is used instead",
                                   GetName(), value.name, stored, value.fallback),
                            GetInstanceID());
        *value.field = value.fallback;
    }
    for (int* mode : {&frictionCombine, &bounceCombine})
        if (!IsCombineMode(*mode))
        {
            ErrorStringObjectID(Format("The physic material %s has the unknown combine mode %d; "
                                       "the average is used instead",
                                       GetName(), *mode),
                                GetInstanceID());
            *mode = physicskit::kCombineAverage;
        }
    // A NaN length compares false with the shortest allowed length, so UpdateFrictionDirection2
    // would go on to divide by it. The zero vector takes the branch that turns anisotropy off.
    if (!IsFinite(frictionDirection2))
    {
        ErrorStringObjectID(Format("The physic material %s has a friction direction that is not "
                                   "finite; anisotropic friction is turned off",
                                   GetName()),
                            GetInstanceID());
        frictionDirection2 = Vector3f::zero;
    }
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Must come before the description is filled: std::clamp returns a NaN unchanged, so it would
    // not keep one from the kit.
    ReplaceUnusableValues();
    physicskit::MaterialDescription description;
    description.dynamicFriction = dynamicFriction;
    description.staticFriction = staticFriction;
    description.restitution = std::clamp(bounciness, 0.0F, 1.0F);
    description.frictionCombine = frictionCombine;
    description.restitutionCombine = bounceCombine;
    description.dynamicFrictionAlongDirection = dynamicFriction2;
    description.staticFrictionAlongDirection = staticFriction2;
    // An existing kit material is updated in place, which leaves m_KitMaterial and m_MaterialIndex
    // as they are.
    if (m_KitMaterial != nullptr)
        m_KitMaterial->LoadFromDescription(description);
    else if (physicskit::Scene* scene = GetDynamicsScene())
        SetKitMaterial(scene->CreateMaterial(description));
    // Needs the kit material made above, and comes before the copy to the default, which reads the
    // kit material rather than the fields.
    UpdateFrictionDirection2();
    if (IsTheDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::SetKitMaterial(physicskit::Material* material)
{
    m_KitMaterial = material;
    // The index is kept beside the pointer and must change with it; -1 stands for no kit material.
    m_MaterialIndex = material != nullptr ? material->GetIndex() : -1;
}

void PhysicMaterial::UpdateFrictionDirection2()
{
    if (m_KitMaterial == nullptr)
        return;
    const float length = Magnitude(frictionDirection2);
    const uint32_t flags = m_KitMaterial->GetFlags();
    // Also keeps the division below away from zero. A direction of (0.05, 0, 0) turns anisotropy
    // off, while (0, 0, 2) is passed on as (0, 0, 1). Both branches change the anisotropic bit
    // alone and keep the other flags.
    if (length < kShortestFrictionDirection)
    {
        m_KitMaterial->SetAnisotropyDirection(physicskit::Vec3());
        m_KitMaterial->SetFlags(flags & ~uint32_t(physicskit::kMaterialAnisotropic));
        return;
    }
    m_KitMaterial->SetAnisotropyDirection(ToKit(frictionDirection2 / length));
    m_KitMaterial->SetFlags(flags | physicskit::kMaterialAnisotropic);
}

bool PhysicMaterial::IsTheDefaultMaterial() const
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->GetCachedDefaultMaterial() == this;
}

void PhysicMaterial::ChangedMaterial()
{
    if (IsTheDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::CopyMaterialToDefault()
{
    physicskit::Scene* scene = GetDynamicsScene();
    // A default material that has no kit material yet is skipped; AwakeFromLoad copies it once it
    // has made one.
    if (m_KitMaterial == nullptr || scene == nullptr)
        return;
    physicskit::MaterialDescription description;
    // Taken from the kit material and not from the fields, so a setter must reach the kit before
    // it calls ChangedMaterial.
    m_KitMaterial->SaveToDescription(&description);
    scene->GetMaterialFromIndex(0)->LoadFromDescription(description);
}

// --- setters -------------------------------------------------------------------------------

template <class T>
void PhysicMaterial::SetValue(T& field, T value, void (physicskit::Material::*kitSetter)(T))
{
    field = value;
    // Shared by the setters of single values, each naming the kit's matching setter through a
    // member pointer. Without a kit material the value is only stored, and AwakeFromLoad hands it
    // over later.
    if (m_KitMaterial != nullptr)
        (m_KitMaterial->*kitSetter)(value);
    ChangedMaterial();
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    SetValue(dynamicFriction, value, &physicskit::Material::SetDynamicFriction);
}

void PhysicMaterial::SetStaticFriction(float value)
{
    SetValue(staticFriction, value, &physicskit::Material::SetStaticFriction);
}

void PhysicMaterial::SetBounciness(float value)
{
    SetValue(bounciness, value, &physicskit::Material::SetRestitution);
}

void PhysicMaterial::SetDynamicFriction2(float value)
{
    SetValue(dynamicFriction2, value, &physicskit::Material::SetDynamicFrictionAlongDirection);
}

void PhysicMaterial::SetStaticFriction2(float value)
{
    SetValue(staticFriction2, value, &physicskit::Material::SetStaticFrictionAlongDirection);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    SetValue(frictionCombine, mode, &physicskit::Material::SetFrictionCombine);
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    SetValue(bounceCombine, mode, &physicskit::Material::SetRestitutionCombine);
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    frictionDirection2 = direction;
    // Does not go through SetValue, because the kit takes a unit direction together with a flag,
    // both worked out from the stored vector.
    UpdateFrictionDirection2();
    ChangedMaterial();
}

// --- copies --------------------------------------------------------------------------------

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, Object& owner)
{
    // Makes repeated calls for one owner return the same copy. A copy owned by another object is
    // copied again: "Ice (Instance)" passed with a second owner gives "Ice (Instance) (Instance)".
    if (material != nullptr && material->m_OwnerInstanceID == owner.GetInstanceID())
        return material;
    PhysicMaterial* copy = static_cast<PhysicMaterial*>(
        Object::Produce(ClassID(PhysicMaterial), 0, kMemBaseObject, kCreateOnMainThread));
    // Gives the new object its default values, which it keeps when there is no material to copy,
    // such as 0.4 for both frictions.
    copy->Reset();
    if (material != nullptr)
    {
        copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        // Only the settings are copied. The kit material and its index stay the copy's own, so
        // changing the copy leaves the source alone.
        copy->frictionCombine = material->frictionCombine;
        copy->bounceCombine = material->bounceCombine;
        copy->dynamicFriction = material->dynamicFriction;
        copy->staticFriction = material->staticFriction;
        copy->bounciness = material->bounciness;
        copy->dynamicFriction2 = material->dynamicFriction2;
        copy->staticFriction2 = material->staticFriction2;
        copy->frictionDirection2 = material->frictionDirection2;
    }
    else
        copy->SetName("Default (Instance)");
    copy->m_OwnerInstanceID = owner.GetInstanceID();
    // Comes after the fields are filled, since it builds the copy's kit material from them.
    copy->AwakeFromLoad(kDefaultAwakeFromLoad);
    return copy;
}
