#pragma once

#include "Runtime/BaseClasses/Component.h"

// Seam of the occlusion portal (class 41), a gate of the level's occlusion data that opens and
// closes. It lands with the occlusion culling; until then no portal exists and the scene only
// keeps the stored references to them.
class OcclusionPortal : public Vektu::Component
{
public:
    using Component::Component;
    static const char* GetClassStringStatic() { return "OcclusionPortal"; }
};
