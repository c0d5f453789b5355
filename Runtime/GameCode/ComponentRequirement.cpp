/*
 * Expands short tables of class names into maps keyed by class ID. The first query triggers the
 * build, which resolves the names through the class registry, so the classes must be registered by
 * then. Requirements are spread over derived classes during the build, which leaves a query as a
 * single lookup of the exact class.
 */
#include "Runtime/GameCode/ComponentRequirement.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/LogAssert.h"

#include <map>
#include <vector>

namespace
{
typedef std::map<int, std::set<int>> RequiredClasses;
typedef std::map<int, bool> AllowsMultipleInclusion;

RequiredClasses gRequiredClasses;
AllowsMultipleInclusion gAllowsMultipleInclusion;

struct RequirementRule
{
    const char* klass;
    const char* required;
};

// Each row gives a direct need and is not followed further: the FlareLayer row adds Camera, not
// the Transform that Camera needs.
const RequirementRule kRequirementRules[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"Rigidbody", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

// These names are not spread to derived classes, so concrete joints are listed singly; a joint
// class absent here answers false.
const char* const kAllowsMultipleInclusion[] = {
    "HingeJoint",  "FixedJoint", "CharacterJoint", "ConfigurableJoint",
    "AudioSource", "Skybox",     "MonoBehaviour",  "NetworkView",
};
} // namespace

void InitComponentRequirements()
{
    static bool gIsInitialized = false;
    if (gIsInitialized)
        return;
    gIsInitialized = true;
    // Clearing drops rules added through AddRequiredClassIMPL before the first query, so extra
    // rules have to come after it.
    gRequiredClasses.clear();
    gAllowsMultipleInclusion.clear();
    for (const RequirementRule& rule : kRequirementRules)
        AddRequiredClassIMPL(rule.klass, rule.required);
    for (const char* name : kAllowsMultipleInclusion)
        gAllowsMultipleInclusion[Object::StringToClassID(name)] = true;
}

// The rule reaches abstract derived classes too, so that a requirement holds however deep the
// concrete class sits.
void AddRequiredClassIMPL(const std::string& klass, const std::string& required)
{
    const int classID = Object::StringToClassID(klass);
    const int requiredID = Object::StringToClassID(required);
    if (classID == -1 || requiredID == -1)
    {
        AssertString("A component requirement names a class that is not registered: " + klass +
                     " requires " + required);
        return;
    }
    std::vector<int> derived;
    Object::FindAllDerivedClasses(classID, &derived, false);
    // The rule covers the named class as well as those below it. A class reached by several rules
    // collects the union, with a shared requirement kept once.
    derived.push_back(classID);
    for (int derivedID : derived)
        gRequiredClasses[derivedID].insert(requiredID);
}

const std::set<int>& FindRequiredComponentsForComponent(int classID)
{
    InitComponentRequirements();
    // Looking up a class without rules inserts an empty set to refer to; map entries stay in place
    // when others are added, so the reference remains valid.
    return gRequiredClasses[classID];
}

bool DoesComponentAllowMultipleInclusion(int classID)
{
    InitComponentRequirements();
    return gAllowsMultipleInclusion[classID];
}
