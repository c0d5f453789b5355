/*
 * Turns the engine's render states, matrices, clears and immediate-mode vertices into OpenGL ES
 * 1.x fixed-function calls. The Create functions intern state descriptions, so equal descriptions
 * share one object and the Set functions can compare pointers. DeviceStateGLES mirrors what GL was
 * last told, and many setters skip GL calls when the mirror already matches. Code that changes GL
 * behind the mirror has to update it or drop the matching current-state pointer, otherwise a later
 * setter skips a call that is needed. A GL context must be current before the device is created,
 * and the view matrix must be set before the world matrix.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/RenderTargetGLES.h"
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <algorithm>
#include <cstring>

namespace
{
// Indexed by the raw compare function value, so the order has to follow that enum; moving an entry
// in one without the other silently changes depth and alpha tests.
const GLenum kCmpFuncES[kFuncCount] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// -1 marks a factor OpenGL ES cannot use in that position.
const GLint kBlendModeSrcES[kBlendCount] = {GL_ZERO,
                                            GL_ONE,
                                            GL_DST_COLOR,
                                            -1,
                                            GL_ONE_MINUS_DST_COLOR,
                                            GL_SRC_ALPHA,
                                            -1,
                                            GL_DST_ALPHA,
                                            GL_ONE_MINUS_DST_ALPHA,
                                            GL_SRC_ALPHA_SATURATE,
                                            GL_ONE_MINUS_SRC_ALPHA};
// OpenGL ES 1.x takes source color factors for the destination and destination color factors for
// the source, so the two tables have their gaps in different places: index 2 is GL_DST_COLOR as a
// source but -1 here, and index 3 is the reverse.
const GLint kBlendModeDstES[kBlendCount] = {GL_ZERO,
                                            GL_ONE,
                                            -1,
                                            GL_SRC_COLOR,
                                            -1,
                                            GL_SRC_ALPHA,
                                            GL_ONE_MINUS_SRC_COLOR,
                                            GL_DST_ALPHA,
                                            GL_ONE_MINUS_DST_ALPHA,
                                            -1,
                                            GL_ONE_MINUS_SRC_ALPHA};

// Values outside the tables (a state made from bad data) translate like unsupported factors and
// like an always-passing test.
GLint TranslateBlendFactor(const GLint (&table)[kBlendCount], int mode)
{
    // The failure value is -1 and not 0, because GL_ZERO is itself 0 and a valid factor.
    return mode >= 0 && mode < kBlendCount ? table[mode] : -1;
}

GLenum TranslateCompareFunction(int function)
{
    return function >= 0 && function < kFuncCount ? kCmpFuncES[function] : GL_ALWAYS;
}

GLboolean MaskBit(int mask, int bit)
{
    return (mask & bit) != 0 ? GL_TRUE : GL_FALSE;
}

// The state object of the key in the cache, made by `make` when the key is new.
template <class Map, class Make>
const typename Map::mapped_type* FindOrInsert(Map& cache, const typename Map::key_type& key,
                                              Make make)
{
    // Callers keep the returned pointer in the current-state fields and compare against it later,
    // so the map must not move its elements when new ones are inserted.
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, make()).first;
    return &found->second;
}

// The one device of the process.
GfxDevice* sGLESDevice = nullptr;
} // namespace

// The first call constructs the device. Later calls return the same object, so pointers to it stay
// valid when the GL context is replaced.
GfxDevice* CreateGLESGfxDevice()
{
    // Runs on every call, not just the first, because a new context may report other limits and
    // extensions.
    gGraphicsCaps.InitGLES();
    if (sGLESDevice == nullptr)
        sGLESDevice = new GfxDevice();
    else
    {
        // A new context: the shared framebuffer went with the old one.
        sGLESDevice->GetGLESState().sharedFBO = 0;
        // What was recorded about the old context says nothing about the new one, and setters
        // trusting it would skip calls the new context needs.
        sGLESDevice->InvalidateState();
    }
    return sGLESDevice;
}

GfxDevice::GfxDevice()
    : m_FogParams()
    , m_Renderer(kGfxRendererOpenGLES)
    , m_ActiveRenderTexture(nullptr)
    , m_UsesOpenGLTextureCoords(true)
    , m_UsesHalfTexelOffset(false)
{
    printf_console("Creating OpenGLES1.x graphics device\n");
    // The state object has to exist before InvalidateState, which dereferences it and also issues
    // GL calls.
    m_State.reset(new DeviceStateGLES());
    OnCreate();
    InvalidateState();
}

// Defined here, where DeviceStateGLES is a complete type, so that m_State can delete its object.
GfxDevice::~GfxDevice() = default;

// Forgets the recorded state, then puts fog into a known one. Mode and density end up matching the
// two GL calls made here; color, start and end keep -1 because GL is not told any value for them.
void GfxDevice::InvalidateState()
{
    m_FogParams.mode = -1;
    m_FogParams.color = Vector4f(-1.0F, -1.0F, -1.0F, -1.0F);
    m_FogParams.density = -1.0F;
    m_FogParams.start = -1.0F;
    m_FogParams.end = -1.0F;
    m_State->Invalidate();
    glFogf(GL_FOG_DENSITY, 0.0F);
    glDisable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0F;
}

void GfxDevice::FinishRendering()
{
    // Blocks the calling thread until GL has completed the commands issued so far, so frequent
    // calls cost parallel work between CPU and GPU.
    glFinish();
}

// --- render states -------------------------------------------------------------------------------

const DeviceBlendState* GfxDevice::CreateBlendState(const GfxBlendState& state)
{
    // The key is filled field by field from a default object. A field added to GfxBlendState must
    // be copied here too, or two states that differ in it alone get the same cached object.
    GfxBlendState key;
    key.srcBlend = state.srcBlend;
    key.dstBlend = state.dstBlend;
    key.srcBlendAlpha = state.srcBlendAlpha;
    key.dstBlendAlpha = state.dstBlendAlpha;
    key.blendOp = state.blendOp;
    key.blendOpAlpha = state.blendOpAlpha;
    key.renderTargetWriteMask = state.renderTargetWriteMask;
    key.alphaTest = state.alphaTest;
    key.alphaToMask = state.alphaToMask;
    return FindOrInsert(m_State->blendStateCache, key,
                        [&key]
                        {
                            // The compare function is translated once, at creation. ApplyAlphaTest
                            // casts the base pointer back to DeviceBlendStateGLES to read it, so a
                            // blend state handed to the device must have come from this cache.
                            DeviceBlendStateGLES created;
                            created.sourceState = key;
                            created.glAlphaFunc = TranslateCompareFunction(key.alphaTest);
                            return created;
                        });
}

const DeviceDepthState* GfxDevice::CreateDepthState(const GfxDepthState& state)
{
    // Same field-by-field key as for blend states; SetDepthState relies on the cached object being
    // a DeviceDepthStateGLES.
    GfxDepthState key;
    key.depthWrite = state.depthWrite;
    key.depthFunc = state.depthFunc;
    return FindOrInsert(m_State->depthStateCache, key,
                        [&key]
                        {
                            DeviceDepthStateGLES created;
                            created.sourceState = key;
                            created.glDepthFunc = TranslateCompareFunction(key.depthFunc);
                            return created;
                        });
}

const DeviceRasterState* GfxDevice::CreateRasterState(const GfxRasterState& state)
{
    GfxRasterState key;
    key.cullMode = state.cullMode;
    key.depthBias = state.depthBias;
    key.slopeScaledDepthBias = state.slopeScaledDepthBias;
    // Raster states need no translated GL value, so the base type holding just the key is enough.
    return FindOrInsert(m_State->rasterStateCache, key, [&key] { return DeviceRasterState{key}; });
}

void GfxDevice::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    DeviceStateGLES& cache = *m_State;
    // The alpha reference is not part of the state object, so the same pointer with a new
    // reference still has to go through.
    if (state == cache.currentBlendState && alphaRef == cache.alphaValue)
        return;
    // Recorded before the null check: passing null changes nothing in GL, but makes the next real
    // state go through the full comparison.
    cache.currentBlendState = state;
    if (state == nullptr)
        return;
    // Without a color target the write mask is forced to 0. The result therefore depends on the
    // render target as well as the state, which is why SetRenderTargets drops currentBlendState
    // after a switch.
    const int mask =
        IsActiveRenderTargetWithColorGLES() ? state->sourceState.renderTargetWriteMask : 0;
    if (mask != cache.colorWriteMask)
    {
        glColorMask(MaskBit(mask, kColorWriteR), MaskBit(mask, kColorWriteG),
                    MaskBit(mask, kColorWriteB), MaskBit(mask, kColorWriteA));
        cache.colorWriteMask = mask;
    }
    ApplyBlendFactors(*state);
    ApplyAlphaTest(*state, alphaRef);
}

void GfxDevice::ApplyBlendFactors(const DeviceBlendState& state)
{
    // glBlendFunc takes a single pair of factors, so the alpha factors don't reach GL. They count
    // in the opaque test and in the cache comparison: color One/Zero with other alpha factors
    // still leaves blending enabled.
    const GfxBlendState& desc = state.sourceState;
    const GLint src = TranslateBlendFactor(kBlendModeSrcES, desc.srcBlend);
    const GLint dst = TranslateBlendFactor(kBlendModeDstES, desc.dstBlend);
    const GLint srcAlpha = TranslateBlendFactor(kBlendModeSrcES, desc.srcBlendAlpha);
    const GLint dstAlpha = TranslateBlendFactor(kBlendModeDstES, desc.dstBlendAlpha);
    // An unsupported factor falls back to drawing without blending. The destination is checked
    // first, so when both are unsupported the message names the destination.
    if (dst == -1 || src == -1)
    {
        if (dst == -1)
            ErrorString("Blend mode not supported by OpenGLES! Check destination factor");
        else
            ErrorString("Blend mode not supported by OpenGLES! Check source factor");
        DisableBlending();
        return;
    }
    // One times the source plus zero times the destination is the source itself, so blending can
    // be off without changing the picture.
    if (src == GL_ONE && dst == GL_ZERO && srcAlpha == GL_ONE && dstAlpha == GL_ZERO)
    {
        DisableBlending();
        return;
    }
    DeviceStateGLES& cache = *m_State;
    if (src != cache.srcBlend || dst != cache.destBlend || srcAlpha != cache.srcBlendAlpha ||
        dstAlpha != cache.destBlendAlpha)
    {
        // GL keeps the factors while GL_BLEND is disabled, so the cached values stay true across
        // DisableBlending and returning to the same factors needs just glEnable.
        glBlendFunc(src, dst);
        cache.srcBlend = src;
        cache.destBlend = dst;
        cache.srcBlendAlpha = srcAlpha;
        cache.destBlendAlpha = dstAlpha;
    }
    if (cache.blending != 1)
    {
        glEnable(GL_BLEND);
        cache.blending = 1;
    }
}

void GfxDevice::DisableBlending()
{
    // Compared with 0 exactly, so a recorded value other than 0 or 1 leads to a GL call both here
    // and in ApplyBlendFactors.
    if (m_State->blending == 0)
        return;
    glDisable(GL_BLEND);
    m_State->blending = 0;
}

void GfxDevice::ApplyAlphaTest(const DeviceBlendState& state, float alphaRef)
{
    DeviceStateGLES& cache = *m_State;
    // This local copy may be replaced below, and the replaced value is what gets compared and
    // cached. On PowerVR a "greater" test at 0.005 becomes kFuncDisabled, while one at 0.5 stays.
    // The limit includes 0.01F, which is about 0.0099999998 as a double.
    int function = state.sourceState.alphaTest;
    // PowerVR renderers pass every fragment of a "greater" test with a tiny reference faster
    // without the test.
    if (gGraphicsCaps.isPowerVRRenderer && function == kFuncGreater &&
        static_cast<double>(alphaRef) <= 0.01)
        function = kFuncDisabled;
    if (function == cache.alphaFunc && alphaRef == cache.alphaValue)
        return;
    if (function != kFuncDisabled)
    {
        // The GL function comes from the state object, not from the local variable; the two agree
        // here because the local is only ever replaced by kFuncDisabled.
        glAlphaFunc(static_cast<const DeviceBlendStateGLES&>(state).glAlphaFunc, alphaRef);
        glEnable(GL_ALPHA_TEST);
    }
    else
    {
        glDisable(GL_ALPHA_TEST);
    }
    cache.alphaFunc = function;
    cache.alphaValue = alphaRef;
}

void GfxDevice::SetDepthState(const DeviceDepthState* state)
{
    // Works like SetBlendState: null just forgets the current state, and function and write flag
    // are compared separately, so states that share a function change nothing but the depth mask.
    DeviceStateGLES& cache = *m_State;
    if (state == cache.currentDepthState)
        return;
    cache.currentDepthState = state;
    if (state == nullptr)
        return;
    const GfxDepthState& desc = state->sourceState;
    if (desc.depthFunc != cache.depthFunc)
    {
        if (desc.depthFunc != kFuncDisabled)
        {
            glDepthFunc(static_cast<const DeviceDepthStateGLES*>(state)->glDepthFunc);
            glEnable(GL_DEPTH_TEST);
        }
        else
        {
            // GL writes no depth while GL_DEPTH_TEST is off, whatever the depth mask says. A state
            // that should write depth without rejecting anything needs an always-passing function
            // instead of kFuncDisabled.
            glDisable(GL_DEPTH_TEST);
        }
        cache.depthFunc = desc.depthFunc;
    }
    const int write = desc.depthWrite ? 1 : 0;
    if (write != cache.depthWrite)
    {
        glDepthMask(write != 0 ? GL_TRUE : GL_FALSE);
        cache.depthWrite = write;
    }
}

void GfxDevice::SetRasterState(const DeviceRasterState* state)
{
    DeviceStateGLES& cache = *m_State;
    // Null is handled before the comparison and leaves GL untouched; ApplyBackfaceMode uses it to
    // get past the check for an unchanged state.
    if (state == nullptr)
    {
        cache.currentRasterState = nullptr;
        return;
    }
    if (state == cache.currentRasterState)
        return;
    cache.currentRasterState = state;
    const GfxRasterState& desc = state->sourceState;
    if (desc.cullMode != cache.culling)
        ApplyCullMode(desc.cullMode);
    // The slope-scaled bias becomes GL's factor and the constant bias its units.
    ApplyPolygonOffset(desc.slopeScaledDepthBias, static_cast<float>(desc.depthBias));
}

void GfxDevice::ApplyCullMode(int cullMode)
{
    // glCullFace names the side that is discarded. Which winding counts as front is decided
    // separately, by glFrontFace in ApplyBackfaceMode.
    switch (cullMode)
    {
    case kCullFront:
        glCullFace(GL_FRONT);
        glEnable(GL_CULL_FACE);
        break;
    case kCullBack:
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        break;
    case kCullOff:
        glDisable(GL_CULL_FACE);
        break;
    default:
        break;
    }
    m_State->culling = cullMode;
}

void GfxDevice::ApplyPolygonOffset(float factor, float units)
{
    DeviceStateGLES& cache = *m_State;
    if (factor == cache.offsetFactor && units == cache.offsetUnits)
        return;
    // The offset is enabled when either value is nonzero: factor 0 with units 1 enables it, and 0
    // with 0 turns it off.
    glPolygonOffset(factor, units);
    if (factor != 0.0F || units != 0.0F)
        glEnable(GL_POLYGON_OFFSET_FILL);
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    cache.offsetFactor = factor;
    cache.offsetUnits = units;
}

void GfxDevice::ApplyBackfaceMode()
{
    DeviceStateGLES& cache = *m_State;
    // The two flags cancel out. Both false gives GL_CW, one true gives GL_CCW, and both true gives
    // GL_CW again, so a flipped transform inside a user-flipped pass has normal winding.
    glFrontFace(cache.appBackfaceMode == cache.userBackfaceMode ? GL_CW : GL_CCW);
    if (cache.culling != kCullOff && cache.culling != -1 && cache.currentRasterState != nullptr)
    {
        const DeviceRasterState* current = cache.currentRasterState;
        // Without the null in between, SetRasterState would find the same pointer and return at
        // once.
        SetRasterState(nullptr);
        SetRasterState(current);
    }
}

void GfxDevice::SetNormalizationBackface(NormalizationMode mode, bool backface)
{
    DeviceStateGLES& cache = *m_State;
    if (mode != cache.normalization)
    {
        // GL_RESCALE_NORMAL applies one factor taken from the modelview matrix, which is right for
        // uniform scale. Modes not named here get full GL_NORMALIZE, which costs more but also
        // handles non-uniform scale. No branch leaves both enabled.
        switch (mode)
        {
        case kNormalizationDisabled:
            glDisable(GL_NORMALIZE);
            glDisable(GL_RESCALE_NORMAL);
            break;
        case kNormalizationScale:
            glDisable(GL_NORMALIZE);
            glEnable(GL_RESCALE_NORMAL);
            break;
        default:
            glEnable(GL_NORMALIZE);
            glDisable(GL_RESCALE_NORMAL);
            break;
        }
        cache.normalization = mode;
    }
    if (backface != cache.appBackfaceMode)
    {
        cache.appBackfaceMode = backface;
        ApplyBackfaceMode();
    }
}

void GfxDevice::SetUserBackfaceMode(bool enable)
{
    if (enable == m_State->userBackfaceMode)
        return;
    // Stored before the call because ApplyBackfaceMode reads both flags from the state.
    m_State->userBackfaceMode = enable;
    ApplyBackfaceMode();
}

const DeviceBlendState* GfxDevice::GetCurrentBlendState() const
{
    // Can be null even after a state was set: Clear and SetRenderTargets drop the pointer to force
    // the next SetBlendState through.
    return m_State->currentBlendState;
}

const DeviceDepthState* GfxDevice::GetCurrentDepthState() const
{
    return m_State->currentDepthState;
}

const DeviceRasterState* GfxDevice::GetCurrentRasterState() const
{
    return m_State->currentRasterState;
}

// --- viewport, scissor, clear --------------------------------------------------------------------

void GfxDevice::SetViewport(int x, int y, int width, int height)
{
    // Keeps a copy so that GetViewport can answer without querying GL.
    int* viewport = m_State->viewport;
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    glViewport(x, y, width, height);
}

void GfxDevice::GetViewport(int out[4]) const
{
    std::copy(m_State->viewport, m_State->viewport + 4, out);
}

void GfxDevice::SetScissorRect(int x, int y, int width, int height)
{
    DeviceStateGLES& cache = *m_State;
    if (cache.scissor != 1)
    {
        glEnable(GL_SCISSOR_TEST);
        cache.scissor = 1;
    }
    // The rectangle goes to GL on every call; just the enable flag is compared first.
    cache.scissorRect[0] = x;
    cache.scissorRect[1] = y;
    cache.scissorRect[2] = width;
    cache.scissorRect[3] = height;
    glScissor(x, y, width, height);
}

void GfxDevice::DisableScissor()
{
    if (m_State->scissor != 0)
        glDisable(GL_SCISSOR_TEST);
    m_State->scissor = 0;
}

void GfxDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // glClear obeys the color mask, the depth mask and the scissor rectangle. The masks are opened
    // below for the buffers being cleared, but the scissor is left alone, so an enabled scissor
    // limits the clear.
    DeviceStateGLES& cache = *m_State;
    if (!IsActiveRenderTargetWithColorGLES())
        clearFlags &= ~kGfxClearColor;
    GLbitfield mask = 0;
    if (clearFlags & kGfxClearColor)
    {
        if (cache.colorWriteMask != kColorWriteAll)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            cache.colorWriteMask = kColorWriteAll;
            // The mask no longer matches the current state. If the pointer stayed, setting the
            // same state again would return early and draw with all channels writable.
            cache.currentBlendState = nullptr;
        }
        glClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        glDepthMask(GL_TRUE);
        cache.depthWrite = 1;
        // Dropped for the same reason: a state with depth writes off must be able to close the
        // mask again.
        cache.currentDepthState = nullptr;
        glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

// --- matrices ------------------------------------------------------------------------------------

void GfxDevice::SetViewMatrix(const float matrix[16])
{
    // The mode is left at GL_MODELVIEW on return, and SetWorldMatrix depends on that because it
    // loads its matrix without selecting a mode.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix);
    m_State->worldMatrix = Matrix4x4f::identity;
    m_State->viewMatrix = Matrix4x4f(matrix);
    // Kept as the ready product for an identity world matrix, which SetWorldMatrix then loads
    // without multiplying.
    MultiplyMatrices4x4_VFP(matrix, Matrix4x4f::identity.GetPtr(),
                            m_State->identityWorldModelView.GetPtr());
}

void GfxDevice::SetWorldMatrix(const float matrix[16])
{
    m_State->worldMatrix = Matrix4x4f(matrix);
    // A bytewise comparison. A matrix holding -0.0 where identity has 0.0 fails it and takes the
    // general path, which is slower but gives an equivalent transform.
    if (std::memcmp(matrix, Matrix4x4f::identity.GetPtr(), sizeof(Matrix4x4f)) == 0)
    {
        glLoadMatrixf(m_State->identityWorldModelView.GetPtr());
        return;
    }
    Matrix4x4f modelView;
    MultiplyMatrices4x4_VFP(m_State->viewMatrix.GetPtr(), matrix, modelView.GetPtr());
    glLoadMatrixf(modelView.GetPtr());
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], TransformType type)
{
    SetWorldMatrix(matrix);
    // Bits 1 and 2 of the type are the normalization mode in place and bit 3 is the backface flag.
    // Type 10 (binary 1010) gives mode 2 and true; type 4 gives mode 4 and false.
    // NormalizationMode values must keep matching these bits.
    SetNormalizationBackface(static_cast<NormalizationMode>(type & 6), ((type >> 3) & 1) != 0);
}

void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix, bool)
{
    m_State->projectionMatrix = matrix;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(matrix.GetPtr());
    // Restores the mode that SetWorldMatrix expects; otherwise the next world matrix would
    // overwrite the projection.
    glMatrixMode(GL_MODELVIEW);
}

const Matrix4x4f& GfxDevice::GetViewMatrix() const
{
    return m_State->viewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix() const
{
    return m_State->worldMatrix;
}

const Matrix4x4f& GfxDevice::GetProjectionMatrix() const
{
    return m_State->projectionMatrix;
}

void GfxDevice::GetMatrix(float out[16]) const
{
    // Asks GL itself, because the combined matrix for a non-identity world is not stored.
    glGetFloatv(GL_MODELVIEW_MATRIX, out);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLTextureCoords,
                                                bool invertY) const
{
    if (usesOpenGLTextureCoords)
        return;
    // Negating row 1 flips clip-space Y, turning the picture upside down for targets whose first
    // row is at the top.
    if (invertY)
    {
        for (int column = 0; column < 4; ++column)
            m.Get(1, column) = -m.Get(1, column);
    }
    // Moves clip-space depth from -w..w to 0..w by z' = 0.5z + 0.5w: z = -w becomes 0 and z = w
    // stays w.
    for (int column = 0; column < 4; ++column)
        m.Get(2, column) = m.Get(2, column) * 0.5F + m.Get(3, column) * 0.5F;
}

// --- vertex buffers and immediate mode -----------------------------------------------------------

VBO* GfxDevice::CreateVBO()
{
    GLESVBO* vbo = new GLESVBO();
    m_VBOList.push_back(vbo->GetListNode());
    return vbo;
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Made on first use and then shared by all callers; m_State keeps ownership of the object
    // behind the reference.
    if (m_State->dynamicVBO == nullptr)
        m_State->dynamicVBO.reset(new DynamicGLESVBO());
    return *m_State->dynamicVBO;
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType type)
{
    m_State->immediate.Begin(type);
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeGLES& immediate = m_State->immediate;
    // A full piece is drawn before the new vertex is added, so one Begin/End pair can hold more
    // vertices than a piece and turn into several draw calls.
    if (immediate.IsPieceFull())
    {
        DrawImmediatePiece();
        immediate.StartNextPiece();
    }
    immediate.AddVertex(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_State->immediate.SetColor(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float)
{
    m_State->immediate.SetTexCoordAll(x, y);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float)
{
    if (unit < 0 || unit >= kMaxSupportedTextureUnitsGLES)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_State->immediate.SetTexCoord(unit, x, y);
}

void GfxDevice::ImmediateEnd()
{
    // With no vertices there is nothing to draw, and no draw call is counted.
    if (m_State->immediate.GetVertexCount() == 0)
        return;
    DrawImmediatePiece();
    m_State->immediate.Clear();
}

void GfxDevice::DrawImmediatePiece()
{
    const ImmediateModeGLES& immediate = m_State->immediate;
    // With a buffer bound, GL would read the array pointers as offsets into it; the immediate
    // vertices are in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    immediate.BindVertexArrays(
        std::clamp(gGraphicsCaps.maxTexUnits, 1, kMaxSupportedTextureUnitsGLES));
    BeforeDrawCall(true);
    const int primitives = immediate.DrawPrimitives();
    if (primitives >= 0)
        m_Stats.AddDrawCall(primitives, immediate.GetVertexCount(), 0, -1);
    // The array pointers now refer to the immediate vertices, so the vertex input cache must
    // forget what it knew before other geometry is drawn.
    InvalidateVertexInputCacheGLES();
}
