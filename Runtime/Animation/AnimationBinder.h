#pragma once

#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>
#include <map>
#include <sparsehash/dense_hash_map>
#include <vector>

class MonoScript;
class Object;
class Renderer;
class Transform;
namespace Vektu
{
class Material;
}

// The ELF hash of a C string, each byte taken as a signed char.
unsigned int hash_cstring(const char* text);

// What a clip curve animates: a transform path below the animated object, a class ID (4 the
// transform channels, 21 material properties on the renderer, 114 script fields with their
// script) and an attribute path. The strings are borrowed from the clip.
struct CurveID
{
    CurveID();
    CurveID(const char* path, int classID, MonoScript* script, const char* attribute,
            unsigned int hash);

    // The hash of path, attribute and class ID; never 0 or 1, which mark the lookup's empty and
    // deleted keys.
    static unsigned int CalculateHash(const char* path, int classID, const char* attribute);
    bool operator==(const CurveID& other) const;

    const char* path;
    int classID;
    const char* attribute;
    MonoScript* script;
    unsigned int hash;
};

struct hash_curve
{
    size_t operator()(const CurveID& id) const { return id.hash; }
};

// Curve identifiers to their bound-curve index.
class CurveIDLookup : public google::dense_hash_map<CurveID, int, hash_curve>
{
public:
    explicit CurveIDLookup(size_t buckets = 1024);
};

// How a bound curve writes its value.
enum BindType
{
    kUnbound = 0,
    kBindFloat = 1,
    kBindRotation = 2,
    kBindPosition = 3,
    kBindScale = 4,
    kBindBool = 5,
    kBindMaterialFloat = 6,
    kBindMaterialColor = 7,
    kBindMaterialTextureRotation = 8,
    kBindMaterialScaleAndOffset = 9,
};

inline bool IsMaterialBinding(int bindType)
{
    return bindType >= kBindMaterialFloat;
}
inline bool IsTransformBinding(int bindType)
{
    return bindType >= kBindRotation && bindType <= kBindScale;
}

// One resolved target. Material curves keep the material index (while binding) or the index
// into the owner's bound materials (once bound) in material, and the property's name and the
// channel within it on their own: a packed bind type would lose built-in names' kind bits.
struct BoundCurve
{
    void* target = nullptr;
    int bindType = kUnbound;
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;
    int material = 0;
    int propertyName = -1;
    int component = 0;
};

struct BoundMaterial
{
    int materialIndex;
    Renderer* renderer;
};

typedef std::vector<BoundCurve> BoundCurves;
typedef std::vector<BoundMaterial> BoundMaterials;
typedef std::vector<Transform*> TransformRoots;

// The transform flag that marks a transform one of a component's curves moves.
enum TransformTemporaryFlag
{
    kAnimatedTransform = 1,
};

// Resolves curve identifiers to memory inside transforms, components, script instances and
// materials. Native classes' type trees are generated once and kept; a script's tree is made
// per call, since layouts differ per script. Main thread only.
class AnimationBinder
{
public:
    AnimationBinder() = default;
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    // Fills the target, bind type and material fields of bound; false (bind type 0) for an
    // attribute that cannot be animated on that target.
    bool CalculateTargetPtr(int classID, Object* target, const char* attribute, BoundCurve& bound);
    // One curve for one-shot sampling; material curves keep the material index.
    bool BindCurve(const CurveID& id, BoundCurve& bound, Transform& root);
    // Binds every identifier of lookup below root; those that do not resolve are erased and
    // the table compacted. Marks the animated transforms and lists the topmost of them.
    void BindCurves(CurveIDLookup& lookup, Transform& root, BoundCurves& curves,
                    BoundMaterials& materials, TransformRoots& roots, int& transformChangeMask);

private:
    const TypeTree& NativeTypeTree(int classID, Object& target);
    Object* FindTargetObject(const CurveID& id, Transform& root);

    std::map<int, TypeTree*> m_TypeTrees;
};

AnimationBinder& GetAnimationBinder();

// Gives id the next index of count unless it is there already.
void InsertCurveIDIntoLookup(const CurveID& id, CurveIDLookup& lookup, int& count);
bool IsAnimatableProperty(const TypeTree* node, bool isScript, Object* target);
int GetAnimatableBindType(const TypeTree& node);
// The renderer's own copy of the bound material, or null when the index is not one of its slots.
Vektu::Material* GetInstantiatedMaterial(const BoundMaterial& bound);
void ClearTransformTemporaryFlag(Transform& transform);
void CalculateTransformRoots(Transform& root, TransformRoots& roots);
