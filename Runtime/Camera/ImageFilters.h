#pragma once

#include "Runtime/Camera/Camera.h"

class RenderTexture;

// Seam of a camera's image filters (the scripts' image effects run on the camera's picture after
// opaque geometry and at the end of its render), which land with image effects. Until then a
// camera has no filters: no target is taken for them and no chain runs.
class ImageFilters
{
public:
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasImageFilter() const;
    bool HasAfterOpaqueFilters() const;
    // The temporary textures the camera renders into while it filters; null without filters.
    RenderTexture* GetTargetBeforeOpaque() const;
    RenderTexture* GetTargetFinal() const;
    RenderTexture* GetTargetAfterOpaque(bool needsRT, bool usesScreen) const;
    // Takes the targets for this render.
    void Prepare(bool needsRT, bool hdr);
    // Runs the chain of one stage.
    void DoRender(RenderTexture* target, bool needsRT, bool afterOpaqueStage, bool usesScreen,
                  bool hdr);
};
