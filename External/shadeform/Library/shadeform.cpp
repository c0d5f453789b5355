/*
 * Holds the library's shared globals and brings them up and down as a pair. InitShadeForm fills
 * them once, and a flag makes repeat calls return early; CleanupShadeForm empties them and clears
 * the flag, so a later start-up builds them afresh.
 */
#include "External/shadeform/Library/shadeform.h"

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadertags.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <limits>

namespace ShadeForm
{
namespace
{
bool gShadeFormInitialized = false;
} // namespace

int g_GlobalMaximumShaderLOD = std::numeric_limits<int>::max();
PropertySheet* g_GlobalProperties = nullptr;
TexEnv* g_DefaultTexEnvs[kTexDimensionCount] = {};
FogMode g_GlobalFogMode = kFogDisabled;

void InitShadeForm()
{
    if (gShadeFormInitialized)
        return;
    gShadeFormInitialized = true;
    g_GlobalMaximumShaderLOD = std::numeric_limits<int>::max();
    g_GlobalProperties = new PropertySheet();
    for (int dimension = 0; dimension < kTexDimensionCount; ++dimension)
        g_DefaultTexEnvs[dimension] =
            new TexEnv(static_cast<TextureDimension>(dimension), kTexGenNone, FastPropertyName(),
                       FastPropertyName());
}

void CleanupShadeForm()
{
    if (g_GlobalProperties != nullptr)
        g_GlobalProperties->Release();
    g_GlobalProperties = nullptr;
    // The reference lets the loop null the array slot itself; delete accepts a slot that is still
    // null.
    for (TexEnv*& texEnv : g_DefaultTexEnvs)
    {
        delete texEnv;
        texEnv = nullptr;
    }
    // The names go after the environments that were built from them.
    CleanupFastPropertyNames();
    CleanupShaderTags();
    keywords::Cleanup();
    gShadeFormInitialized = false;
}
} // namespace ShadeForm
