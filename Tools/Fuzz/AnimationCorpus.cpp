#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tools/DataBuilder/AnimationClipDescription.h"
#include "Tools/DataBuilder/DataDescriptionParser.h"
#include "Tools/DataBuilder/StoredFieldEditor.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

// Writes the seed corpus of the animation clip fuzzer into the folder given as the argument: the
// demo's clips as its description gives them (Tools/DataBuilder/Demo/Demo.vdata), and a clip with
// every kind of curve (rotations of the object and at a path, one with a stepped key, position,
// scale, float curves of a component, a script and a material) and events, each stored plain and
// compressed, an empty clip, a file of the demo's clips with an animation component that lists
// three clips, plays automatically and loops, and a file of a clip on the fuzzer's hierarchy
// (transform channels of "Arm" and "Arm/Hand", the arm's light's float fields, the hand's
// renderer's two materials and a slot beyond them, a path that is not there) with a component
// that lists it twice.

namespace
{
AnimationClip* NewClip(const std::string& name)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
    clip->SetName(name.c_str());
    return clip;
}

AnimationCurveTpl<float> Curve(std::initializer_list<KeyframeTpl<float>> keys)
{
    AnimationCurveTpl<float> curve;
    for (const KeyframeTpl<float>& key : keys)
        curve.AddKey(key);
    return curve;
}

struct CurveTarget
{
    const char* path;
    int classID;
    const char* attribute;
};

// One curve of four keys (one at a negative time) on each target, each curve's values apart.
void SetCurves(AnimationClip& clip, std::initializer_list<CurveTarget> targets)
{
    int index = 0;
    for (const CurveTarget& target : targets)
    {
        const float offset = 0.1F * static_cast<float>(index++);
        const AnimationCurveTpl<float> keys =
            Curve({KeyframeTpl<float>(-0.25F, offset), KeyframeTpl<float>(0.5F, 1.0F - offset),
                   KeyframeTpl<float>(0.75F, offset), KeyframeTpl<float>(2.0F, 0.5F)});
        clip.SetCurve(target.path, target.classID, PPtr<MonoScript>(), target.attribute, &keys);
    }
}

void MakeEveryKind(AnimationClip& clip)
{
    const float step = std::numeric_limits<float>::infinity();
    SetCurves(clip, {{"", 4, "m_LocalRotation.x"},
                     {"", 4, "m_LocalRotation.w"},
                     {"Arm/Elbow", 4, "localRotation.y"},
                     {"Arm/Elbow", 4, "localRotation.w"},
                     {"", 4, "m_LocalPosition.y"},
                     {"Arm", 4, "m_LocalScale.x"},
                     {"Arm", 23, "m_Enabled"},
                     {"", 114, "speed"},
                     {"Arm", 21, "_Color.a"}});
    // A stepped rotation key, after continuity (which recalculates the slopes).
    clip.EnsureQuaternionContinuity();
    KeyframeTpl<Quaternionf>& stepped = clip.GetRotationCurves()[1].curve.GetKey(1);
    stepped.inSlope = Quaternionf(step, step, step, step);
    clip.GetRotationCurves()[1].curve.InvalidateCache();
    AnimationEvent event;
    for (const float time : {0.0F, 0.5F, 0.5F, 2.0F})
    {
        event.time = time;
        event.functionName = "Event";
        event.data = std::to_string(time);
        event.floatParameter = time * 2.0F;
        event.intParameter = static_cast<int>(time * 4.0F);
        clip.AddRuntimeEvent(event);
    }
    clip.SetSampleRate(24.0F);
    clip.SetWrapMode(4);
    clip.SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(1, 2, 1)));
}

// The demo's clips as the builder makes them; their float curves name no class here.
bool AddDemoClips(std::vector<AnimationClip*>* clips)
{
    std::ifstream file(VEKTU_ROOT "/Tools/DataBuilder/Demo/Demo.vdata");
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    DataDescription description;
    std::vector<std::string> errors;
    if (!DataDescriptionParser::Parse(text, "Demo.vdata", &description, &errors))
    {
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    bool made = true;
    const AnimationClipDescription::CurveClassResolver noClasses =
        [](const std::string&, const std::string&, int*, PPtr<MonoScript>*, std::string* error)
    {
        *error = "no classes";
        return false;
    };
    for (const AssetDescription& asset : description.assets)
    {
        if (asset.className != "AnimationClip")
            continue;
        AnimationClip* clip = NewClip(asset.name);
        AnimationClipDescription::Errors mistakes;
        for (const FieldAssignment& field :
             AnimationClipDescription::Apply(asset.fields, *clip, noClasses, &mistakes))
        {
            std::string error;
            if (!StoredFieldEditor::SetField(*clip, field.path, field.value, &error))
                mistakes.emplace_back(field.line, error);
        }
        for (const auto& [line, what] : mistakes)
            std::fprintf(stderr, "Demo.vdata:%d: %s\n", line, what.c_str());
        made = made && mistakes.empty();
        clips->push_back(clip);
    }
    return made && !clips->empty();
}

bool WriteAnimationSeed(const std::string& folder, const std::vector<AnimationClip*>& clips)
{
    Animation* animation = static_cast<Animation*>(
        Object::Produce(ClassID(Animation), 0, kMemBaseObject, kCreateOnMainThread));
    Animation::Animations entries;
    for (size_t i = 0; i < 3; ++i)
        entries.push_back(clips[i % clips.size()]);
    animation->SetClips(entries);
    animation->SetClip(clips.front());
    animation->SetWrapMode(kWrapLoop);
    SerializedFileWriter writer;
    int64_t pathID = 1;
    for (AnimationClip* clip : clips)
        writer.AddObject(pathID++, ClassID(AnimationClip), *clip);
    writer.AddObject(pathID, ClassID(Animation), *animation);
    DestroySingleObject(animation);
    return writer.WriteToFile(folder + "/Dancer");
}

bool WriteRigSeed(const std::string& folder)
{
    AnimationClip* clip = NewClip("Rig");
    SetCurves(*clip, {{"Arm", 4, "m_LocalPosition.y"},
                      {"Arm/Hand", 4, "m_LocalRotation.x"},
                      {"Arm/Hand", 4, "m_LocalRotation.w"},
                      {"Arm/Hand", 4, "m_LocalScale.z"},
                      {"Arm", 108, "m_Intensity"},
                      {"Arm", 108, "m_Range"},
                      {"Arm/Hand", 23, "m_Enabled"},
                      {"Arm/Hand", 21, "[0]._Color.r"},
                      {"Arm/Hand", 21, "[1]._MainTex.scale.x"},
                      {"Arm/Hand", 21, "[1]._MainTex.offset.y"},
                      {"Arm/Hand", 21, "[2]._Color.g"},
                      {"Arm/Hand", 21, "_Glow"},
                      {"Arm/Missing", 4, "m_LocalPosition.x"}});
    clip->EnsureQuaternionContinuity();
    Animation* animation = static_cast<Animation*>(
        Object::Produce(ClassID(Animation), 0, kMemBaseObject, kCreateOnMainThread));
    animation->SetClips(Animation::Animations{clip, clip});
    animation->SetClip(clip);
    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(AnimationClip), *clip);
    writer.AddObject(2, ClassID(Animation), *animation);
    DestroySingleObject(animation);
    DestroySingleObject(clip);
    return writer.WriteToFile(folder + "/Rig");
}

bool WriteSeed(const std::string& folder, AnimationClip& clip, bool compressed)
{
    clip.SetCompressed(compressed);
    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(AnimationClip), clip);
    return writer.WriteToFile(folder + "/" + clip.GetName() + (compressed ? ".compressed" : ""));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: AnimationCorpus FOLDER\n");
        return 2;
    }
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    std::vector<AnimationClip*> clips;
    bool written = AddDemoClips(&clips);
    clips.push_back(NewClip("Every Kind"));
    MakeEveryKind(*clips.back());
    clips.push_back(NewClip("Empty"));
    written = WriteAnimationSeed(argv[1], clips) && written;
    written = WriteRigSeed(argv[1]) && written;
    for (AnimationClip* clip : clips)
    {
        for (bool compressed : {false, true})
            written = WriteSeed(argv[1], *clip, compressed) && written;
        DestroySingleObject(clip);
    }
    return written ? 0 : 1;
}
