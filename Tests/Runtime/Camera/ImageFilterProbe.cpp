/*
 * Gives tests a component whose image filter records each call in one program-wide list and then
 * runs an optional hook. A test adds a probe to a camera's game object, hands the value built by
 * Filter to the camera, renders, and reads the list back. The probes share that list and nothing
 * here empties it, so a test has to clear it before it counts calls.
 */
#include "Tests/Runtime/Camera/ImageFilterProbe.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/RenderTexture.h"

IMPLEMENT_CLASS(ImageFilterProbe)

namespace
{
// The constant exists for the side effect of its initializer, which registers the class during
// static initialization, before a test asks for a probe.
const int kRegisteredProbe = RegisterClass_ImageFilterProbe();

void Note(Object* behaviour, Object* source, Object* destination, const std::string& suffix)
{
    // The cast is unchecked, so these functions may only be paired with a behaviour that is an
    // ImageFilterProbe, as Filter does by passing this.
    ImageFilterProbe& probe = *static_cast<ImageFilterProbe*>(behaviour);
    RenderTexture* from = static_cast<RenderTexture*>(source);
    RenderTexture* to = static_cast<RenderTexture*>(destination);
    // Recorded before the hook runs, so a hook that looks at the list already finds its own call
    // there.
    FilterRuns().push_back({probe.name + suffix, from, to});
    if (probe.hook)
        probe.hook(from, to);
}
} // namespace

std::vector<FilterRun>& FilterRuns()
{
    static std::vector<FilterRun> runs;
    return runs;
}

std::vector<std::string> FilterRunNames()
{
    std::vector<std::string> names;
    for (const FilterRun& run : FilterRuns())
        names.push_back(run.name);
    return names;
}

ImageFilterProbe::ImageFilterProbe(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

ImageFilterProbe::~ImageFilterProbe() = default;

ImageFilter ImageFilterProbe::Filter(bool afterOpaque, bool transformsToLDR,
                                     ImageFilter::FilterFunction* function)
{
    return ImageFilter{this, function, transformsToLDR, afterOpaque};
}

void ImageFilterProbe::Run(Object* behaviour, Object* source, Object* destination)
{
    Note(behaviour, source, destination, "");
}

void ImageFilterProbe::RunAgain(Object* behaviour, Object* source, Object* destination)
{
    Note(behaviour, source, destination, " again");
}

ImageFilterProbe& AddFilterProbe(Camera& camera, const std::string& name)
{
    ImageFilterProbe* probe = static_cast<ImageFilterProbe*>(
        Object::Produce(ClassID(ImageFilterProbe), 0, kMemBaseObject, kCreateOnMainThread));
    probe->name = name;
    camera.GetGameObject()->AddComponent(probe);
    return *probe;
}
