#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Camera/Camera.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <string>
#include <vector>

class RenderTexture;

// One call of a probe's image filter: the probe's name and the two textures it was given.
struct FilterRun
{
    std::string name;
    RenderTexture* source;
    RenderTexture* destination;
};

// Every filter call of this program's probes, in order.
std::vector<FilterRun>& FilterRuns();
std::vector<std::string> FilterRunNames();

// A component whose image filter notes its calls and then runs its hook. Registered under a class
// ID that no class of the player uses.

class ImageFilterProbe : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(ImageFilterProbe, Vektu::Component)

public:
    ImageFilterProbe(MemLabelId label, ObjectCreationMode mode);
    ~ImageFilterProbe() override;

    // The filter of this probe with that function.
    ImageFilter Filter(bool afterOpaque = false, bool transformsToLDR = false,
                       ImageFilter::FilterFunction* function = &Run);
    // Noted under the probe's name; the second under the name with " again".
    static void Run(Object* behaviour, Object* source, Object* destination);
    static void RunAgain(Object* behaviour, Object* source, Object* destination);

    std::string name;
    std::function<void(RenderTexture* source, RenderTexture* destination)> hook;
};

// A probe of that name added to the camera's game object; the camera gets no filter yet.
ImageFilterProbe& AddFilterProbe(Camera& camera, const std::string& name);
