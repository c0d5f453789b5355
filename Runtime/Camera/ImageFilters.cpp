#include "Runtime/Camera/ImageFilters.h"

// Left empty until image effects land: there are no filters to keep, take targets for or run.

void ImageFilters::AddImageFilter(const ImageFilter&) {}

void ImageFilters::RemoveImageFilter(const ImageFilter&) {}

bool ImageFilters::HasImageFilter() const
{
    return false;
}

bool ImageFilters::HasAfterOpaqueFilters() const
{
    return false;
}

RenderTexture* ImageFilters::GetTargetBeforeOpaque() const
{
    return nullptr;
}

RenderTexture* ImageFilters::GetTargetFinal() const
{
    return nullptr;
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool, bool) const
{
    return nullptr;
}

void ImageFilters::Prepare(bool, bool) {}

void ImageFilters::DoRender(RenderTexture*, bool, bool, bool, bool) {}
