#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// The lens flare asset (class 121), whose code lands with lens flares; until then references to
// one are stored and kept but never resolve.
class Flare;

template <>
inline const char* GetPPtrTypeString<Flare>()
{
    return "PPtr<Flare>";
}

// Null until the flare asset lands.
Flare* ResolveFlare(const PPtr<Flare>& flare);

// Seam of the registry of all lens flares, whose code lands with lens flares. Until then there
// is none: GetFlareManagerPtr answers null and the members below are never reached. Handles are
// -1 for none.
class FlareManager
{
public:
    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool infinite,
                     float brightness, const ColorRGBAf& color, uint32_t layers,
                     uint32_t ignoreLayers);
    void DeleteFlare(int handle);
    // Draws the flares the current camera sees.
    void RenderFlares();
};

// Null while there is no flare registry.
FlareManager* GetFlareManagerPtr();
