#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3f.h"

// The friction and bounce of collider shapes: an asset that owns one material of the physics
// kit's active scene, whose index the colliders give their shapes. Its stored values are the
// truth; the kit material follows them, from the first awake on. While the kit does not run (or
// after the physics manager released the kit material) the setters keep the values only, and the
// index is -1. Stored values the kit cannot take are replaced by their defaults on awake, with an
// error. Main thread only.
class PhysicMaterial : public NamedObject
{
    REGISTER_DERIVED_CLASS(PhysicMaterial, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    PhysicMaterial(MemLabelId label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    // Registers the old stored name "bouncyness".
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Builds the kit material, or loads the values into it (the bounciness clamped to [0, 1]).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    float GetDynamicFriction() const { return dynamicFriction; }
    float GetStaticFriction() const { return staticFriction; }
    float GetBounciness() const { return bounciness; }
    float GetDynamicFriction2() const { return dynamicFriction2; }
    float GetStaticFriction2() const { return staticFriction2; }
    int GetFrictionCombine() const { return frictionCombine; }
    int GetBounceCombine() const { return bounceCombine; }
    const Vector3f& GetFrictionDirection2() const { return frictionDirection2; }

    // Each stores the value and passes it to the kit material unchanged (the bounciness too, not
    // clamped); while this is the physics manager's default material the scene's material 0
    // follows.
    void SetDynamicFriction(float value);
    void SetStaticFriction(float value);
    void SetBounciness(float value);
    void SetDynamicFriction2(float value);
    void SetStaticFriction2(float value);
    void SetFrictionCombine(int mode);
    void SetBounceCombine(int mode);
    // Shorter than 0.1 turns anisotropic friction off; the field keeps the value as given.
    void SetFrictionDirection2(const Vector3f& direction);

    // The kit material's index, -1 while there is none.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    physicskit::Material* GetKitMaterial() const { return m_KitMaterial; }
    // For the physics manager, which re-creates the kit materials with its scene.
    void SetKitMaterial(physicskit::Material* material);
    // Copies the kit material into the active scene's material 0.
    void CopyMaterialToDefault();
    // The owner's own copy of a material (a new one named "<name> (Instance)", or "Default
    // (Instance)" of the default values without a material); a material already made for the
    // owner is returned as it is.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, Object& owner);
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(dynamicFriction, "dynamicFriction", kMetaSimpleView);
        transfer.Transfer(staticFriction, "staticFriction", kMetaSimpleView);
        transfer.Transfer(bounciness, "bounciness", kMetaSimpleView);
        transfer.Transfer(frictionCombine, "frictionCombine");
        transfer.Transfer(bounceCombine, "bounceCombine");
        transfer.Transfer(frictionDirection2, "frictionDirection2");
        transfer.Transfer(dynamicFriction2, "dynamicFriction2");
        transfer.Transfer(staticFriction2, "staticFriction2");
    }

private:
    // Stored values the kit cannot take become their defaults, with an error.
    void ReplaceUnusableValues();
    void UpdateFrictionDirection2();
    void ChangedMaterial();
    bool IsTheDefaultMaterial() const;
    // Stores the value, hands it to the kit material and refreshes material 0 when due.
    template <class T>
    void SetValue(T& field, T value, void (physicskit::Material::*kitSetter)(T));

    Vector3f frictionDirection2;
    int frictionCombine;
    int bounceCombine;
    float dynamicFriction;
    float staticFriction;
    float bounciness;
    float dynamicFriction2;
    float staticFriction2;
    int m_MaterialIndex;
    physicskit::Material* m_KitMaterial;
    int m_OwnerInstanceID;
};
