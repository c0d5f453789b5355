// The device's fixed-function shading: lights, material and ambient colours, the current colour,
// fog, texture units with their parameters and matrices, and texture combiners.

#include "External/shadeform/Library/texenv.h"
#include "External/shadeform/Library/texturebinding.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TextureCombinersGLES.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// Indexed by the fog mode number: 0 and 1 both give linear fog, 2 exponential and 3 squared
// exponential.
const GLint s_GLFogModes[] = {GL_LINEAR, GL_LINEAR, GL_EXP, GL_EXP2};
const GLint kWrapModeES[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
// Indexed by the filter mode, for textures with mipmaps. Only the last entry reads the smaller
// levels; the first two sample level 0 alone.
const GLint kMinFilterES[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
const float kNoColor[4] = {0.0F, 0.0F, 0.0F, 0.0F};
// GL treats a cutoff of 180 as a special value meaning no cone: the light shines in all
// directions.
const float kSpotCutoffOff = 180.0F;

// Modes outside the table (bad stored settings) give linear fog.
GLint TranslateFogMode(int mode)
{
    return mode >= 0 && mode < static_cast<int>(std::size(s_GLFogModes)) ? s_GLFogModes[mode]
                                                                         : GL_LINEAR;
}

// Forces alpha to 1, so two colours that differ only in alpha compare equal in the cache and cause
// no GL call.
Vector4f OpaqueColor(const float color[4])
{
    return Vector4f(color[0], color[1], color[2], 1.0F);
}

// The number of units that loops and draws cover: at least 1 and at most the limit IsValidUnit
// checks against. It can be lower than that limit, so a unit may be valid for the setters and
// still be left out of draws.
int TextureUnitCount()
{
    return std::clamp(gGraphicsCaps.maxTexUnits, 1, kMaxSupportedTextureUnitsGLES);
}

bool IsValidUnit(int unit)
{
    return unit >= 0 && unit < kMaxSupportedTextureUnitsGLES;
}

bool TexGenNeedsPositions(int texGen)
{
    return texGen == kTexGenObject || texGen == kTexGenEyeLinear;
}

void SetBit(uint32_t& mask, int bit, bool on)
{
    if (on)
        mask |= 1u << bit;
    else
        mask &= ~(1u << bit);
}

// The product goes to a separate local, so the kernel never writes over a matrix it is still
// reading.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4_VFP(a.GetPtr(), b.GetPtr(), out.GetPtr());
    return out;
}

// Maps object-space normals, fed as texture coordinates, to sphere-map coordinates: the normal in
// eye space scaled to half length and moved to the middle of the texture.
Matrix4x4f SphereMapMatrix(const Matrix4x4f& view, const Matrix4x4f& world)
{
    Matrix4x4f modelView = Multiply(view, world);
    // Normals are directions, so the translation must not shift them.
    modelView.SetPosition(Vector3f(0.0F, 0.0F, 0.0F));
    const float length = Magnitude(modelView.GetAxisX());
    // The X axis length stands for the scale of all three axes, which holds under uniform scaling.
    // With a world scale of 2 and a view that only rotates, length is 2 and scale 0.25: a unit
    // normal along eye X becomes 2, then 0.5, and ends at 1.0 after the 0.5 offset, while the
    // opposite normal ends at 0. A zero-length axis gives scale 0, which sends normals to the
    // texture's centre instead of dividing by zero.
    const float scale = length > 0.0F ? 0.5F / length : 0.0F;
    Matrix4x4f toTexture = Matrix4x4f::identity;
    toTexture.Get(0, 0) = scale;
    toTexture.Get(1, 1) = scale;
    toTexture.Get(2, 2) = 0.0F;
    toTexture.SetPosition(Vector3f(0.5F, 0.5F, 0.0F));
    return Multiply(toTexture, modelView);
}
} // namespace

// --- lighting and colours ------------------------------------------------------------------------

void GfxDevice::SetFFLighting(bool on, bool, ColorMaterialMode colorMaterial)
{
    DeviceStateGLES& cache = *m_State;
    const int lighting = on ? 1 : 0;
    if (lighting != cache.lighting)
    {
        if (on)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        cache.lighting = lighting;
    }
    if (colorMaterial == cache.colorMaterial)
        return;
    // An unsupported mode is reported but still takes the enabling branch below. It is also
    // cached, so asking for the same mode again returns early without a second message.
    if (colorMaterial != kColorMaterialNone && colorMaterial != kColorMaterialAmbientAndDiffuse)
        ErrorString("Unsupported color material mode (only AmbientAndDiffuse is supported by "
                    "OpenGLES)!");
    if (colorMaterial != kColorMaterialNone)
    {
        glEnable(GL_COLOR_MATERIAL);
    }
    else
    {
        glDisable(GL_COLOR_MATERIAL);
        // While tracking was on, GL's ambient and diffuse followed the current colour, so the
        // cached values no longer describe them. Components of -1 match no ordinary colour, which
        // makes the next SetMaterial send both.
        cache.matAmbient = cache.matDiffuse = Vector4f(-1.0F, -1.0F, -1.0F, -1.0F);
    }
    cache.colorMaterial = colorMaterial;
}

// Compares each property with the cached copy and calls GL only for those that differ. The cached
// copies must therefore change whenever GL's material does, including through colour tracking.
void GfxDevice::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                            const float emissive[4], float shininess)
{
    DeviceStateGLES& cache = *m_State;
    const Vector4f ambientColor = OpaqueColor(ambient);
    if (ambientColor != cache.matAmbient)
    {
        cache.matAmbient = ambientColor;
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, cache.matAmbient.GetPtr());
    }
    // Diffuse keeps its alpha, unlike the other three colours, because GL takes the alpha of a lit
    // vertex from the diffuse material.
    const Vector4f diffuseColor(diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
    if (diffuseColor != cache.matDiffuse)
    {
        cache.matDiffuse = diffuseColor;
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, cache.matDiffuse.GetPtr());
    }
    const Vector4f specularColor = OpaqueColor(specular);
    if (specularColor != cache.matSpecular)
    {
        cache.matSpecular = specularColor;
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, cache.matSpecular.GetPtr());
    }
    const Vector4f emissiveColor = OpaqueColor(emissive);
    if (emissiveColor != cache.matEmissive)
    {
        cache.matEmissive = emissiveColor;
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, cache.matEmissive.GetPtr());
    }
    if (shininess != cache.matShininess)
    {
        cache.matShininess = shininess;
        // Maps 0..1 to GL's exponent range of 0..128: 0.5 gives 64, and 2.0 is clamped to give
        // 128. The cache holds the value before clamping, so going from 2.0 to 3.0 sends 128
        // again.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess, 0.0F, 1.0F) * 128.0F);
    }
    // Colour tracking may overwrite these in GL, so the next call sends them again.
    const Vector4f invalid(-1.0F, -1.0F, -1.0F, -1.0F);
    if (cache.colorMaterial == kColorMaterialEmission)
        cache.matEmissive = invalid;
    else
        cache.matAmbient = cache.matDiffuse = invalid;
}

void GfxDevice::SetAmbient(const float color[4])
{
    DeviceStateGLES& cache = *m_State;
    const Vector4f ambient(color[0], color[1], color[2], color[3]);
    if (ambient == cache.ambient)
        return;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.GetPtr());
    cache.ambient = ambient;
}

void GfxDevice::SetColor(const float color[4])
{
    DeviceStateGLES& cache = *m_State;
    const Vector4f current(color[0], color[1], color[2], color[3]);
    if (current == cache.color)
        return;
    glColor4f(current.x, current.y, current.z, current.w);
    cache.color = current;
    // The immediate-mode state gets the same colour as GL, and the early return above skips both,
    // so the two change together.
    cache.immediate.SetColor(current.x, current.y, current.z, current.w);
}

// Position, spot direction and colours are sent on each call, while attenuation and cone go
// through the cache. GL transforms the position and direction by the modelview matrix current at
// the time of the call, so equal numbers can mean a different place, and the matching matrix has
// to be loaded before calling. An index outside the supported range is ignored.
void GfxDevice::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxSupportedVertexLightsGLES)
        return;
    VertexLightStateGLES& cache = m_State->lights[light];
    const GLenum name = GL_LIGHT0 + light;
    if (cache.enabled != 1)
    {
        glEnable(name);
        cache.enabled = 1;
    }
    const Vector4f& position = data.position;
    // A w of zero marks a directional light, whose xyz holds the direction the light travels in.
    if (position.w != 0.0F)
    {
        glLightfv(name, GL_POSITION, position.GetPtr());
    }
    else
    {
        // GL wants the direction towards the light.
        const Vector4f towardsLight(-position.x, -position.y, -position.z, 0.0F);
        glLightfv(name, GL_POSITION, towardsLight.GetPtr());
    }
    if (data.spotAngle != -1.0F)
        glLightfv(name, GL_SPOT_DIRECTION, data.spotDirection.GetPtr());
    glLightfv(name, GL_DIFFUSE, data.color.GetPtr());
    glLightfv(name, GL_SPECULAR, data.color.GetPtr());
    // The lights add no ambient of their own; that term comes from the light model colour set by
    // SetAmbient.
    glLightfv(name, GL_AMBIENT, kNoColor);
    if (data.quadAtten != cache.attenQuad)
    {
        // With a constant factor of 1 and GL's default linear factor of 0, the intensity is 1 / (1
        // + q * d * d). A q of 0.25 at distance 2 gives 1 / (1 + 1), half the light.
        glLightf(name, GL_CONSTANT_ATTENUATION, 1.0F);
        glLightf(name, GL_QUADRATIC_ATTENUATION, data.quadAtten);
        cache.attenQuad = data.quadAtten;
    }
    if (data.spotAngle != cache.spotAngle)
    {
        if (data.spotAngle == -1.0F)
        {
            glLightf(name, GL_SPOT_CUTOFF, kSpotCutoffOff);
        }
        else
        {
            // spotAngle is the full cone, while GL wants the angle from the axis to the edge. An
            // angle of 60 gives cutoff 30 and exponent 12; 120 gives 60 and 6, so wider cones fall
            // off more softly. GL accepts cutoffs of 0 to 90 besides 180, which limits spotAngle
            // to 0..180.
            glLightf(name, GL_SPOT_CUTOFF, data.spotAngle * 0.5F);
            glLightf(name, GL_SPOT_EXPONENT, 18.0F - data.spotAngle * 0.1F);
        }
        cache.spotAngle = data.spotAngle;
    }
}

// Switches off the lights from firstLight upwards, so a caller that has set lights 0 and 1 passes
// 2. A negative start counts as 0, and a start past the last light does nothing.
void GfxDevice::DisableLights(int firstLight)
{
    const int lights = std::min(gGraphicsCaps.maxLights, kMaxSupportedVertexLightsGLES);
    for (int light = std::max(firstLight, 0); light < lights; ++light)
    {
        VertexLightStateGLES& cache = m_State->lights[light];
        if (cache.enabled == 0)
            continue;
        // Blanking the colour loses nothing, because SetLight sends the diffuse colour again
        // whenever the light is used.
        glLightfv(GL_LIGHT0 + light, GL_DIFFUSE, kNoColor);
        glDisable(GL_LIGHT0 + light);
        cache.enabled = 0;
    }
}

// --- fog -----------------------------------------------------------------------------------------

void GfxDevice::EnableFog(const GfxFogParams& fog)
{
    GfxFogParams& cache = m_FogParams;
    // GL_FOG is enabled only on a change of mode. That is enough because DisableFog stores
    // kFogDisabled, so the next real mode always differs from the cached one.
    if (fog.mode != cache.mode)
    {
        glFogx(GL_FOG_MODE, TranslateFogMode(fog.mode));
        glEnable(GL_FOG);
        cache.mode = fog.mode;
    }
    if (fog.start != cache.start)
    {
        glFogf(GL_FOG_START, fog.start);
        cache.start = fog.start;
    }
    if (fog.end != cache.end)
    {
        glFogf(GL_FOG_END, fog.end);
        cache.end = fog.end;
    }
    if (fog.density != cache.density)
    {
        glFogf(GL_FOG_DENSITY, fog.density);
        cache.density = fog.density;
    }
    if (fog.color != cache.color)
    {
        glFogfv(GL_FOG_COLOR, fog.color.GetPtr());
        cache.color = fog.color;
    }
}

void GfxDevice::DisableFog()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    glFogf(GL_FOG_DENSITY, 0.0F);
    glDisable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    // GL's density was set to zero above, so the cache must say the same, or EnableFog would skip
    // sending an unchanged density. Start, end and colour stay cached because GL keeps them while
    // fog is off.
    m_FogParams.density = 0.0F;
}

// --- texture units -------------------------------------------------------------------------------

void GfxDevice::ActivateTextureUnit(int unit)
{
    if (unit == m_State->activeTextureUnit)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    m_State->activeTextureUnit = unit;
}

// Mirrors the unit's flags into device-wide masks, one bit per unit (unit 2 is bit value 4), so a
// draw can test all units with one comparison. It has to run after the flags change, or draws
// would act on old masks.
void GfxDevice::UpdateUnitMasks(int unit)
{
    const TextureUnitStateGLES& state = m_State->textures[unit];
    SetBit(m_State->texgenPositionMask, unit, state.texGenNeedsPositions);
    SetBit(m_State->texgenNormalMask, unit, state.texGenNeedsNormals);
    SetBit(m_State->enabledTextureMask, unit, state.textureEnabled);
}

void GfxDevice::SetTexture(int unit, TextureID texture, TextureDimension)
{
    if (!IsValidUnit(unit))
        return;
    // Activation comes before the early return because SetTextureParams needs unit 0 active
    // afterwards even when the texture was already bound.
    ActivateTextureUnit(unit);
    TextureUnitStateGLES& state = m_State->textures[unit];
    // A matching name is not enough: DisableTextureUnit keeps the name but turns texturing off,
    // and the unit must then be enabled again.
    if (state.textureEnabled && state.texture == texture)
        return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    state.textureEnabled = true;
    state.texture = texture;
    UpdateUnitMasks(unit);
}

void GfxDevice::SetTextureParams(TextureID texture, TextureDimension dimension,
                                 TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel,
                                 bool hasMipMap, TextureColorSpace)
{
    // GL sets parameters on the bound texture, so this one is bound to unit 0 and stays there,
    // replacing what the unit held.
    SetTexture(0, texture, dimension);
    if (gGraphicsCaps.hasAnisoFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        std::min(gGraphicsCaps.maxAnisoLevel, anisoLevel));
    const GLint wrapMode = kWrapModeES[wrap == kTexWrapClamp ? 1 : 0];
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
    const int filterIndex = std::clamp(static_cast<int>(filter), 0, 2);
    GLint magFilter = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    // Without mipmaps the minification filter must be a plain one. A mipmap filter would make the
    // texture incomplete, and GL would draw as if the unit were untextured.
    GLint minFilter = magFilter;
    if (hasMipMap)
        minFilter = kMinFilterES[filterIndex];
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
}

void GfxDevice::SetTextureBias(int unit, float bias)
{
    if (!IsValidUnit(unit))
        return;
    TextureUnitStateGLES& state = m_State->textures[unit];
    if (bias == state.bias)
        return;
    if (gGraphicsCaps.hasMipLevelBias)
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    state.bias = bias;
}

// Only records the settings. The matrix reaches GL in BeforeDrawCall, since generated coordinates
// depend on the view and world matrices in force at the draw. identityMatrixApplied is left alone
// because it describes what GL holds, which has not changed yet.
void GfxDevice::SetTextureTransform(int unit, TextureDimension, TexGenMode texGen, bool identity,
                                    const float matrix[16])
{
    if (!IsValidUnit(unit))
        return;
    TextureUnitStateGLES& state = m_State->textures[unit];
    state.texGenNeedsPositions = TexGenNeedsPositions(texGen);
    state.texGenNeedsNormals = texGen == kTexGenSphereMap;
    state.texGen = texGen;
    // The pointer is read only when identity is false.
    state.matrix = identity ? Matrix4x4f::identity : Matrix4x4f(matrix);
    state.identityMatrix = identity;
    UpdateUnitMasks(unit);
}

void GfxDevice::DeleteTexture(TextureID texture)
{
    const GLuint name = static_cast<GLuint>(texture);
    glDeleteTextures(1, &name);
    const int units = TextureUnitCount();
    for (int unit = 0; unit < units; ++unit)
    {
        // GL unbinds a deleted texture and may hand its name out again. A unit still caching the
        // name would then make SetTexture skip the bind of a new texture, so units holding it are
        // invalidated and their mask bits refreshed.
        if (m_State->textures[unit].texture != texture)
            continue;
        m_State->textures[unit].Invalidate();
        UpdateUnitMasks(unit);
    }
}

bool GfxDevice::IsPositionRequiredForTexGen() const
{
    return m_State->texgenPositionMask != 0;
}

bool GfxDevice::IsNormalRequiredForTexGen() const
{
    return m_State->texgenNormalMask != 0;
}

// Reads the unit's own state instead of the mask: the unit must be textured as well as use a mode
// that needs positions. An invalid unit answers false.
bool GfxDevice::IsPositionRequiredForTexGen(int unit) const
{
    if (!IsValidUnit(unit))
        return false;
    const TextureUnitStateGLES& state = m_State->textures[unit];
    return state.textureEnabled && TexGenNeedsPositions(state.texGen);
}

bool GfxDevice::IsNormalRequiredForTexGen(int unit) const
{
    if (!IsValidUnit(unit))
        return false;
    const TextureUnitStateGLES& state = m_State->textures[unit];
    return state.textureEnabled && state.texGen == kTexGenSphereMap;
}

void GfxDevice::BeforeDrawCall(bool)
{
    // With 4 units this is (1 << 4) - 1 = 15, the lowest four bits. A texture set on a valid unit
    // beyond the device's count is thereby ignored.
    const uint32_t unitsInUse = (1u << TextureUnitCount()) - 1u;
    const uint32_t enabledUnits = m_State->enabledTextureMask & unitsInUse;
    // Untextured draws, the common case, return before the matrix work's set-up.
    if (enabledUnits != 0)
        ApplyTextureMatrices(enabledUnits);
}

void GfxDevice::ApplyTextureMatrices(uint32_t enabledUnits)
{
    bool textureMatrixMode = false;
    // Visits the set bits from lowest to highest, and pending - 1 clears the lowest one. Units 1
    // and 2 enabled give 6: unit 1 is handled, 6 & 5 leaves 4, unit 2 follows, and 4 & 3 ends the
    // loop.
    for (uint32_t pending = enabledUnits; pending != 0; pending &= pending - 1u)
    {
        const int unit = std::countr_zero(pending);
        TextureUnitStateGLES& state = m_State->textures[unit];
        // Object-linear is not among these: it takes positions as coordinates and needs only the
        // unit's own matrix, with no view or world part.
        const bool generated =
            state.texGen == kTexGenSphereMap || state.texGen == kTexGenEyeLinear ||
            state.texGen == kTexGenCubeReflect || state.texGen == kTexGenCubeNormal;
        // A unit whose identity GL already holds needs neither activation nor a matrix.
        if (!generated && state.identityMatrix && state.identityMatrixApplied)
            continue;
        ActivateTextureUnit(unit);
        // The matrix mode changes at most once per draw, and only when some unit needs a load. The
        // end of the method returns to modelview, so later matrix calls do not land on a texture
        // stack.
        if (!textureMatrixMode)
        {
            glMatrixMode(GL_TEXTURE);
            textureMatrixMode = true;
        }
        if (!generated)
        {
            if (state.identityMatrix)
                glLoadIdentity();
            else
                glLoadMatrixf(state.matrix.GetPtr());
            // Loading another matrix clears the flag, so a later return to identity is loaded
            // again rather than skipped.
            state.identityMatrixApplied = state.identityMatrix;
            continue;
        }
        // Generated matrices are rebuilt on each draw, because nothing here records which view and
        // world matrices they were made from.
        state.identityMatrixApplied = false;
        ApplyUnitTextureMatrix(unit);
    }
    if (textureMatrixMode)
        glMatrixMode(GL_MODELVIEW);
}

// Expects the unit to be active and the matrix mode to be GL_TEXTURE, both arranged by
// ApplyTextureMatrices.
void GfxDevice::ApplyUnitTextureMatrix(int unit)
{
    const TextureUnitStateGLES& state = m_State->textures[unit];
    const Matrix4x4f& view = m_State->viewMatrix;
    const Matrix4x4f& world = m_State->worldMatrix;
    if (state.texGen == kTexGenCubeReflect || state.texGen == kTexGenCubeNormal)
    {
        // Cube modes fall back to identity, and the message appears on each draw that has such a
        // unit enabled.
        glLoadIdentity();
        ErrorString("TexGen cube modes are not supported by OpenGLES!");
        return;
    }
    const Matrix4x4f generated =
        state.texGen == kTexGenEyeLinear ? Multiply(view, world) : SphereMapMatrix(view, world);
    // The generated matrix applies to the incoming coordinates first and the unit's own matrix to
    // its result, so tiling and offset act on finished texture coordinates.
    glLoadMatrixf(Multiply(state.matrix, generated).GetPtr());
}

// --- texture combiners ---------------------------------------------------------------------------

TextureCombinersGLES* GfxDevice::CreateTextureCombiners(int count,
                                                        const ShadeForm::TextureBinding* bindings,
                                                        const ShadeForm::PropertySheet* props, bool,
                                                        bool)
{
    return TextureCombinersGLES::Create(count, bindings, props);
}

// Null is accepted, and the caller's pointer is cleared so that it cannot be used after the
// delete.
void GfxDevice::DeleteTextureCombiners(TextureCombinersGLES*& combiners)
{
    // A new object at the same address must not pass for the one applied last.
    if (combiners == m_State->textureCombiners)
        InvalidatePropertyCache();
    delete combiners;
    combiners = nullptr;
}

void GfxDevice::SetTextureCombiners(const TextureCombinersGLES* combiners,
                                    const ShadeForm::PropertySheet* props)
{
    DeviceStateGLES& cache = *m_State;
    // The cache compares addresses, not contents, and a property sheet can change its values in
    // place. A match therefore counts only inside a render loop; outside one, the stages are
    // applied on each call.
    if (!IsInsideRenderLoop() || combiners != cache.textureCombiners ||
        props != cache.propertySheet)
    {
        cache.textureCombiners = combiners;
        cache.propertySheet = props;
        const int stages = combiners != nullptr ? combiners->GetStageCount() : 0;
        const int units = TextureUnitCount();
        // Covers the units in use, not the stages: four stages on a two-unit device apply the
        // first two, and one stage on four units turns the other three off. Null combiners have no
        // stages, so texturing goes off everywhere.
        for (int unit = 0; unit < units; ++unit)
        {
            if (unit < stages)
                ApplyTextureStage(unit, combiners->GetBindings()[unit], props);
            else
                DisableTextureUnit(unit);
        }
    }
    ActivateTextureUnit(0);
}

void GfxDevice::ApplyTextureStage(int unit, const ShadeForm::TextureBinding& binding,
                                  const ShadeForm::PropertySheet* props)
{
    // Without a texture environment the unit keeps its texture state, but the constant colour and
    // combiner below are still set.
    if (ShadeForm::TexEnv* texEnv = ShadeForm::GetTexEnvForBinding(binding, props))
    {
        ShadeForm::TexEnvData data;
        texEnv->PrepareData(unit, props, data);
        ShadeForm::ApplyTexEnvData(unit, data);
    }
    // The environment calls below act on the active unit, and no texture environment may have been
    // applied to select it.
    ActivateTextureUnit(unit);
    if (binding.hasConstantColor)
    {
        const Vector4f color = binding.constantColor.Get(props);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color.GetPtr());
    }
    TextureUnitStateGLES& state = m_State->textures[unit];
    ApplyCombinerGLES(state.colorCombiner, state.alphaCombiner, binding.colorCombiner,
                      binding.alphaCombiner);
}

void GfxDevice::DisableTextureUnit(int unit)
{
    TextureUnitStateGLES& state = m_State->textures[unit];
    if (!state.textureEnabled)
        return;
    ActivateTextureUnit(unit);
    glDisable(GL_TEXTURE_2D);
    state.textureEnabled = false;
    // Only the mask bits are cleared. The unit's texgen flags survive, so when SetTexture enables
    // it again UpdateUnitMasks brings the bits back without another SetTextureTransform.
    SetBit(m_State->texgenPositionMask, unit, false);
    SetBit(m_State->texgenNormalMask, unit, false);
    SetBit(m_State->enabledTextureMask, unit, false);
}

// Forgets what was applied last, so the next non-null combiners count as changed even inside a
// render loop.
void GfxDevice::InvalidatePropertyCache()
{
    m_State->textureCombiners = nullptr;
    m_State->propertySheet = nullptr;
}
