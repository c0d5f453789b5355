#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TransformType.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class DynamicVBO;
class GpuProgram;
class ImageReference;
class MaterialPropertyBlock;
class RenderTexture;
class ShaderErrors;
class TextureCombinersGLES;
class VBO;
struct DeviceStateGLES;
struct SkinMeshInfo;
struct VertexBufferData;
namespace ShadeForm
{
class ChannelAssigns;
class PropertySheet;
class SubProgram;
struct FloatVal;
struct TextureBinding;
struct VectorVal;
} // namespace ShadeForm

// The framebuffer the device treats as the screen; the app shell points it at its main
// framebuffer, or at its multisample one while it has one. Until it does, the first render
// target switch asks GL for the bound framebuffer.
extern unsigned int gDefaultFBO;
const unsigned int kDefaultFBOUnknown = ~0U;

// The one graphics device: fixed-function OpenGL ES 1.1 on the app shell's context. Every draw,
// state change, matrix and vertex buffer of the engine goes through it. It caches every GL state
// it sets, so a setter reaches GL only when its value changes; render states are immutable objects
// made once per distinct key and compared by pointer. GL's matrix mode is model-view between
// calls, and the front face of unmirrored geometry is clockwise. Main thread only (the texture ID
// counter excepted); made once by InitializeGfxDevice and never destroyed.
class GfxDevice
{
public:
    // Prints "Creating OpenGLES1.x graphics device", then puts GL into the device's known state.
    GfxDevice();
    ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // --- state and frames --------------------------------------------------------------------
    // Forgets every cached GL value and puts GL into the default state: fog, texture units and
    // lights off, no client arrays, identity matrices, an empty viewport. The dynamic vertex
    // buffer is destroyed. The current blend, depth and raster objects stay current, but the next
    // set of a blend state reaches GL again.
    void InvalidateState();
    bool IsValidState() const { return true; }
    void BeginFrame() {}
    void EndFrame() {}
    void SetSRGBWrite(bool) {}
    void SetInvertProjectionMatrix(bool) {}
    bool GetInvertProjectionMatrix() const { return false; }
    void SetMaterialProperties(const MaterialPropertyBlock&) {}
    void InsertCustomMarker(int) {}
    // Returns once the GPU has executed every command submitted so far.
    void FinishRendering();
    // Presents the back buffer through the app shell's present (PresentContextGLES), which hands
    // the shell this frame's statistics.
    void PresentFrame();

    // --- render states -----------------------------------------------------------------------
    // Equal keys always give the same object; the objects live as long as the device.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state);
    // Colour mask, blending (off for one/zero factors, and for factors GL ES cannot use, which
    // are reported) and alpha test with its reference.
    void SetBlendState(const DeviceBlendState* state, float alphaRef);
    // The same with the reference resolved against the sheet.
    void SetBlendState(const DeviceBlendState* state, const ShadeForm::FloatVal& alphaRef,
                       const ShadeForm::PropertySheet* props);
    void SetDepthState(const DeviceDepthState* state);
    // Null only forgets the current object.
    void SetRasterState(const DeviceRasterState* state);
    // Normal fix-up and whether the world matrix mirrors geometry (which flips the winding).
    void SetNormalizationBackface(NormalizationMode mode, bool backface);
    // Inverted culling asked for by the caller.
    void SetUserBackfaceMode(bool enable);
    const DeviceBlendState* GetCurrentBlendState() const;
    const DeviceDepthState* GetCurrentDepthState() const;
    const DeviceRasterState* GetCurrentRasterState() const;

    // --- viewport, scissor, clear ------------------------------------------------------------
    void SetViewport(int x, int y, int width, int height);
    void GetViewport(int out[4]) const;
    void SetScissorRect(int x, int y, int width, int height);
    void DisableScissor();
    // `clearFlags` of GfxClearFlags. Clearing colour writes all channels afterwards and clearing
    // depth writes depth: the blend or depth state set next is applied in full.
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil);

    // --- matrices ----------------------------------------------------------------------------
    // The view matrix resets the world matrix to identity.
    void SetViewMatrix(const float matrix[16]);
    void SetWorldMatrix(const float matrix[16]);
    // The world matrix, with normalisation and winding from the transform's scale class.
    void SetWorldMatrixAndType(const float matrix[16], TransformType type);
    void SetProjectionMatrix(const Matrix4x4f& matrix, bool);
    const Matrix4x4f& GetViewMatrix() const;
    const Matrix4x4f& GetWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    // GL's current model-view matrix, read back.
    void GetMatrix(float out[16]) const;
    // Unchanged with OpenGL texture coordinates; otherwise (optionally flipped in y) with clip
    // depth mapped from -1..1 to 0..1.
    void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLTextureCoords,
                                         bool invertY) const;

    // --- fixed-function shading ---------------------------------------------------------------
    // Every value is cached and reaches GL only when it changes, except the light colours, sent
    // on every SetLight. The forms that take shader values resolve them against the sheet and pass
    // them on.
    // Only the none and ambient-and-diffuse colour-material modes exist here; another is reported
    // and tracked as ambient and diffuse. The separate-specular flag is not used.
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial);
    // Ambient, specular and emission go to GL with alpha 1; the shininess is clamped to 0..1 and
    // sent times 128. The colours the colour-material mode tracks are sent again next time.
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess);
    void SetMaterial(const ShadeForm::VectorVal& ambient, const ShadeForm::VectorVal& diffuse,
                     const ShadeForm::VectorVal& specular, const ShadeForm::VectorVal& emissive,
                     const ShadeForm::FloatVal& shininess, const ShadeForm::PropertySheet* props);
    // The light model's ambient colour.
    void SetAmbient(const float color[4]);
    // The current colour, also the immediate-mode colour.
    void SetColor(const float color[4]);
    void SetColor(const ShadeForm::VectorVal& color, const ShadeForm::PropertySheet* props);
    // Light 0-7; a directional light's position is the reverse of its direction.
    void SetLight(int light, const GfxVertexLight& data);
    // Switches off the lights from `firstLight` on that are not already off.
    void DisableLights(int firstLight);
    // Mode 0 gives linear fog here; callers switch fog off with DisableFog.
    void EnableFog(const GfxFogParams& fog);
    void EnableFog(FogMode mode, const ShadeForm::FloatVal& start, const ShadeForm::FloatVal& end,
                   const ShadeForm::FloatVal& density, const ShadeForm::VectorVal& color,
                   const ShadeForm::PropertySheet* props);
    void DisableFog();

    // --- texture stages ----------------------------------------------------------------------
    // Every texture is a 2D texture on this device: the dimensions are not used.
    void SetTexture(int unit, TextureID texture, TextureDimension dimension);
    // Binds the texture on unit 0 and sets its wrap, filter and (where the device has it)
    // anisotropy parameters. The colour space is not used.
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                          TextureWrapMode wrap, int anisoLevel, bool hasMipMap,
                          TextureColorSpace colorSpace);
    // The unit's texture matrix and coordinate generation, applied before each draw.
    void SetTextureTransform(int unit, TextureDimension dimension, TexGenMode texGen, bool identity,
                             const float matrix[16]);
    // The level-of-detail bias of the active unit, where the device has it.
    void SetTextureBias(int unit, float bias);
    // Deletes the GL texture; units that held it forget it.
    void DeleteTexture(TextureID texture);
    // Whether some unit generates its coordinates from positions (object and eye linear), or
    // from normals (sphere map).
    bool IsPositionRequiredForTexGen() const;
    bool IsNormalRequiredForTexGen() const;
    // The same for one unit, which must be enabled.
    bool IsPositionRequiredForTexGen(int unit) const;
    bool IsNormalRequiredForTexGen(int unit) const;
    // Loads the texture matrices of the enabled units before each draw, built from the view and
    // world matrices for the generated coordinates. The flag is not used.
    void BeforeDrawCall(bool immediateMode);

    // --- texture combiners -------------------------------------------------------------------
    // The texture stages of a pass, or null when this device cannot apply them: more stages than
    // units, a three-source combine, or a texture dimension it cannot sample. The bindings are
    // not copied and must outlive the combiners. The flags are not used.
    TextureCombinersGLES* CreateTextureCombiners(int count,
                                                 const ShadeForm::TextureBinding* bindings,
                                                 const ShadeForm::PropertySheet* props, bool, bool);
    // Deletes the combiners and nulls the handle.
    void DeleteTextureCombiners(TextureCombinersGLES*& combiners);
    // Applies every stage to its unit and switches off the units past them; inside the render
    // loop the combiners and sheet applied last are not applied again. Leaves unit 0 active.
    void SetTextureCombiners(const TextureCombinersGLES* combiners,
                             const ShadeForm::PropertySheet* props);
    // Forgets the combiners and sheet applied last, so that the next SetTextureCombiners applies
    // every stage.
    void InvalidatePropertyCache();

    // --- vertex buffers and immediate mode ---------------------------------------------------
    // A new buffer, linked into the device's list of live buffers.
    VBO* CreateVBO();
    // Unlinks and destroys a live buffer.
    void DeleteVBO(VBO* vbo);
    // The dynamic buffer, made on first use after each InvalidateState.
    DynamicVBO& GetDynamicVBO();
    List<ListNode<VBO>>& GetVBOList() { return m_VBOList; }

    void ImmediateBegin(GfxPrimitiveType type);
    // Appends the current vertex at this position; primitives longer than 252 vertices are drawn
    // in pieces, strips without losing the triangles across a split.
    void ImmediateVertex(float x, float y, float z);
    void ImmediateColor(float r, float g, float b, float a);
    // (x, y) for every texture unit; z is not used.
    void ImmediateTexCoordAll(float x, float y, float z);
    // Units above 7 are reported and change nothing.
    void ImmediateTexCoord(int unit, float x, float y, float z);
    void ImmediateEnd();

    // --- batching and skinning ---------------------------------------------------------------
    // Many meshes in one draw, each fed to the statistics as one batch. One batch is open at a
    // time, from its begin to its end call; nothing else may use the dynamic buffer meanwhile.
    // A mesh that would overflow its batch is refused with an error and not drawn.
    // Static batches: sub-meshes of one vertex buffer drawn with one concatenated index list of
    // at most GetMaxStaticBatchIndices() indices, strip joins included; indices are not rebased.
    static constexpr uint32_t kMaxStaticBatchIndices = 12288;
    static int GetMaxStaticBatchIndices() { return kMaxStaticBatchIndices; }
    void BeginStaticBatching(const ShadeForm::ChannelAssigns& channels, bool strip);
    void StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const void* indices,
                         uint32_t firstIndexByte, uint32_t indexCount);
    void EndStaticBatching(VBO& vertexBuffer, const Matrix4x4f& matrix, TransformType type,
                           int triangles, uint32_t missingChannels, int channelMask);
    // Dynamic batches: meshes moved into world space on the processor and written, rebased, into
    // one chunk of the dynamic buffer with the channels of the mask. False when the chunk is
    // refused: the batch then takes no meshes and draws nothing, and the caller draws the meshes
    // one by one.
    bool BeginDynamicBatching(const ShadeForm::ChannelAssigns& channels, uint32_t channelMask,
                              uint32_t maxVertices, uint32_t maxIndices, bool strip);
    // The data's channels must be those of the batch's mask; a mesh without indices adds
    // nothing.
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices,
                          uint32_t firstVertex, uint32_t vertexCount, const void* indices,
                          uint32_t firstIndexByte, uint32_t indexCount);
    void EndDynamicBatching(TransformType type, int triangles);
    // Skinned meshes deformed into their vertex buffers between these two calls. SkinMesh maps
    // the buffer (without one it deforms into the info's output), skins, unmaps and releases the
    // info's pose; false, the pose released, when the buffer cannot be mapped.
    void BeginSkinning(int count);
    bool SkinMesh(const SkinMeshInfo& info, VBO* vertexBuffer);
    void EndSkinning();
    bool IsInsideSkinning() const;

    // --- textures ----------------------------------------------------------------------------
    // 1, 2, 3, ... from any thread, each once.
    static TextureID CreateTextureID();
    static void FreeTextureID(TextureID) {}

    // --- render targets ----------------------------------------------------------------------
    // The colour and depth attachments of render textures; null handles when the device cannot
    // render into textures or does not support the format. Every render texture is drawn through
    // one shared framebuffer, made on first need.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height,
                                                 int renderTextureFormat, uint32_t createFlags);
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                 DepthBufferFormat depthFormat,
                                                 uint32_t createFlags);
    // Deletes the surface with its texture (an active one first gives the screen back, with a
    // warning) and invalidates the device's state; nulls the handle.
    void DestroyRenderSurface(RenderSurfaceHandle& handle);
    // Draws into the first colour surface and the depth surface, or into the screen when either
    // is null. A change is counted and resets the current blend state, so that the colour mask
    // follows the new target; rendering into a surface with mipmaps rebuilds them when it ends.
    void SetRenderTargets(int count, const RenderSurfaceHandle* colorHandles,
                          RenderSurfaceHandle depthHandle, CubemapFace face = kCubeFaceUnknown);
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const;
    // The bound framebuffer's colour format when it is a supported render texture format, else 0.
    int GetDefaultRTFormat() const;
    int GetDefaultHDRRTFormat() const;
    // Copies the rectangle of the bound framebuffer into the colour surface's texture.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                               int width, int height);

    // --- texture upload and read-back --------------------------------------------------------
    // Uploads a 2D mip chain (levels largest first) in `format`, converted or decompressed when
    // the device does not take it as stored, skipping the first `baseLevel` levels. The size,
    // the compressed flag, the usage mode and the colour space are not used here.
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data,
                         int dataSize, int width, int height, int format, int mipCount,
                         bool uploadIsCompressed, int baseLevel, int usageMode,
                         TextureColorSpace colorSpace);
    // Replaces a rectangle of one level; the size and the colour space are not used.
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                int x, int y, int width, int height, int format,
                                TextureColorSpace colorSpace);
    // This device has neither: each reports it and uploads nothing.
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size,
                           int format, int mipCount, int usageMode, TextureColorSpace colorSpace);
    void UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height, int depth,
                         int format, int mipCount, int usageMode);
    // Reads the rectangle of the bound framebuffer into the image at (destX, destY), clipped to
    // the image; false for an image without pixels or of a format it cannot read into.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                       int destX, int destY);
    // Reads the rectangle as RGBA32 pixels into `rgba`.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba);

    // --- built-in shader values and GPU programs ---------------------------------------------
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    // Where the current GPU program expects each internal matrix; this device runs none.
    const BuiltinShaderParamIndices& GetBuiltinParamIndices() const
    {
        return m_BuiltinParamIndices;
    }
    // The built-in scale vector becomes (0, 0, 0, scale).
    void SetInverseScale(float scale);
    // This device makes no GPU program: see CreateGpuProgram (GpuProgram.h).
    GpuProgram* CreateGpuProgram(ShadeForm::SubProgram* subProgram, const std::string& source,
                                 ShaderErrors& errors);
    // Destroys and frees a sub-program; null is ignored.
    void DestroySubProgram(ShadeForm::SubProgram* subProgram);

    // --- statistics --------------------------------------------------------------------------
    // Starts the frame statistics; the app shell calls it once, after the first level loaded.
    void BeginFrameStats();
    // Zeroes the frame's figures; the app shell's present step calls it after each present.
    void ResetFrameStats();
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }

    // --- facts for other subsystems ----------------------------------------------------------
    int GetRenderer() const { return m_Renderer; }
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* texture) { m_ActiveRenderTexture = texture; }
    // Render-texture coordinates need no vertical flip on this device.
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    // Screen-space code never shifts by half a texel on this device.
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    // GL's viewport counts from the bottom left as screen rectangles do: they are never flipped.
    bool ScreenRectsNeedNoFlip() const { return true; }

    // The GL state cache, for the device's GL back end.
    DeviceStateGLES& GetGLESState() { return *m_State; }
    const DeviceStateGLES& GetGLESState() const { return *m_State; }

private:
    void OnCreate();
    void ApplyBackfaceMode();
    void ApplyBlendFactors(const DeviceBlendState& state);
    void ApplyAlphaTest(const DeviceBlendState& state, float alphaRef);
    void DisableBlending();
    void ApplyCullMode(int cullMode);
    void ApplyPolygonOffset(float factor, float units);
    // Draws the gathered immediate vertices as one piece and counts it.
    void DrawImmediatePiece();
    void ActivateTextureUnit(int unit);
    void UpdateUnitMasks(int unit);
    // Loads the texture matrices of the units in the mask.
    void ApplyTextureMatrices(uint32_t enabledUnits);
    void ApplyUnitTextureMatrix(int unit);
    void ApplyTextureStage(int unit, const ShadeForm::TextureBinding& binding,
                           const ShadeForm::PropertySheet* props);
    void DisableTextureUnit(int unit);

    std::unique_ptr<DeviceStateGLES> m_State;
    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    int m_Renderer;
    RenderTexture* m_ActiveRenderTexture;
    BuiltinShaderParamIndices m_BuiltinParamIndices;
    bool m_UsesOpenGLTextureCoords;
    bool m_UsesHalfTexelOffset;
    List<ListNode<VBO>> m_VBOList;

    static std::atomic<int32_t> ms_TextureIDGenerator;
};

// The device made at start-up; valid only after InitializeGfxDevice succeeded.
GfxDevice& GetGfxDevice();
GfxDevice& GetUncheckedGfxDevice();
GfxDevice& GetRealGfxDevice();
// Null before the device exists.
GfxDevice* GetGfxDevicePtr();
void SetGfxDevice(GfxDevice* device);
// Makes the device through the app shell (CreateUniversalGLESGfxDevice), which opens the window
// and the GL context and surface, makes it the global device and applies the player settings'
// colour space. False when the shell could make no device.
bool InitializeGfxDevice();
// Fills the capabilities from the current context, then makes the device on it. The first call
// makes the one device; a later one (a new context, as in tests) invalidates its state for the
// context now current and returns it again.
GfxDevice* CreateGLESGfxDevice();

// 0 for no bits, 1 (16-bit) up to 16 bits, else 2 (24-bit).
DepthBufferFormat DepthBufferFormatFromBits(int bits);
// The triangles of an index list: indexCount - 2 for a strip, indexCount / 3 otherwise.
int GetPrimitiveCount(int indexCount, bool strip);
