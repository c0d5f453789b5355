// The graphics device beside the raw GL it stands for, on Mesa's OpenGL ES 1.1 over a headless
// 64x64 surface:
// - BM_DrawVBO_*: one frame of 500 draws of a 24-vertex cube (positions and colours, 36 indices)
//   through GLESVBO::Draw, and the same frame as the raw GL calls the buffer sends for it: with
//   vertex array objects, their binding, the draw and the unbinding, the arrays recorded into the
//   object once (without them, the buffer, two pointers, each texture unit's coordinate array
//   selected and the draw). Both sides check once that
//   they send the same calls. Items are draws.
// - BM_DeviceStates_*: setting the same blend, depth and raster states 10,000 times, and the raw
//   GL calls of one such setting 10,000 times. Items are settings.
// - BM_FixedFunctionPass_*: frames of 1,000 draws of the cube, each after applying one lit,
//   fogged pass with two texture stages (its state block and its texture combiners) inside the
//   render loop, from the state the device's invalidation leaves, beside the raw GL calls that
//   the device sends for such a frame, in its order. The device's cache makes the first
//   application send the pass and later ones only what it cannot know (the material colours
//   lighting leaves unknown); both sides check once that they send the same calls, so the
//   difference is the device's own work. Items are draws.
// - BM_ApplyPass_*: the same pass written as shader text, converted into a runtime shader and
//   applied through Pass::ApplyPass before each of 1,000 draws with the same property sheet,
//   beside the raw GL calls the device sends for it. Items are draws.
// - BM_UploadTexture2D_*: a 512x512 RGBA32 texture with its ten mip levels through
//   GfxDevice::UploadTexture2D, and the raw glTexImage2D calls of the same levels. Items are
//   uploads.
// Each frame ends with glFinish, so the driver's work counts on both sides alike.

#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
#include "External/shadeform/Library/intchannels.h"
#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/shaderconversion.h"
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderstate.h"
#include "External/shadeform/Library/texenv.h"
#include "External/shadeform/Library/texturebinding.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/VBO.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kDrawsPerFrame = 500;
const int kStateSettings = 10000;
const int kPassDraws = 1000;
const int kUploadSize = 512;
const int kUploadLevels = 10;
// The texture units whose coordinate arrays the device's vertex set-up visits.
const GLenum kTexCoordUnits = 8;

struct CubeVertex
{
    float position[3];
    ColorRGBA32 color;
};

// A unit cube of 24 vertices (four per face) and 36 indices.
struct Cube
{
    Cube()
    {
        static const float kFaces[6][4][3] = {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                                              {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
                                              {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},
                                              {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
                                              {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},
                                              {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}};
        for (int face = 0; face < 6; ++face)
        {
            for (int corner = 0; corner < 4; ++corner)
            {
                CubeVertex& vertex = vertices[face * 4 + corner];
                std::memcpy(vertex.position, kFaces[face][corner], sizeof(vertex.position));
                vertex.color = ColorRGBA32(static_cast<uint8_t>(40 * face), 200, 100, 255);
            }
            const uint16_t first = static_cast<uint16_t>(face * 4);
            const uint16_t quad[6] = {
                first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                first, static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3)};
            std::memcpy(indices + face * 6, quad, sizeof(quad));
        }
    }

    CubeVertex vertices[24];
    uint16_t indices[36];
};

// The GL calls of one frame, in order.
template <class Frame>
std::vector<const char*> FrameCalls(Frame frame)
{
    GLCallCounter counter;
    frame();
    return counter.Calls();
}

std::string CallSummary(const std::vector<const char*>& calls)
{
    std::map<std::string, int> counts;
    for (const char* call : calls)
        ++counts[call];
    std::string summary;
    for (const auto& [name, count] : counts)
        summary += (summary.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    return summary;
}

// Whether both frames send the same GL calls in the same order, once the first of each has
// recorded what it records; otherwise the benchmark is skipped with both lists. The driver
// compiles its programs in those first frames.
template <class DeviceFrame, class RawFrame>
bool FramesSendTheSameCalls(benchmark::State& state, DeviceFrame deviceFrame, RawFrame rawFrame)
{
    deviceFrame();
    rawFrame();
    const std::vector<const char*> device = FrameCalls(deviceFrame);
    const std::vector<const char*> raw = FrameCalls(rawFrame);
    if (device == raw)
        return true;
    state.SkipWithError(("the raw frame sends other GL calls than the device: device " +
                         CallSummary(device) + "; raw " + CallSummary(raw))
                            .c_str());
    return false;
}

// The cube's buffer with positions and colours, drawn as the device draws it or by raw GL.
struct CubeBuffer
{
    explicit CubeBuffer(GfxDevice& device)
        : vbo(device.CreateVBO())
    {
        VertexBufferData data;
        std::memset(&data, 0, sizeof(data));
        data.channel[kShaderChannelVertex] = cube.vertices[0].position;
        data.channel[kShaderChannelColor] = &cube.vertices[0].color;
        data.stride = sizeof(CubeVertex);
        data.vertexCount = 24;
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData(IndexBufferData{cube.indices, 2, 36});
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
    }

    void Draw() { vbo->Draw(channels, 0, 36, kPrimitiveTriangles, 12, 0, 24, 0, 0); }

    Cube cube;
    VBO* vbo;
    ShadeForm::ChannelAssigns channels;
};

// The frame of cube draws through the device's buffer, or as the raw GL calls it sends.
class CubeDraws
{
public:
    explicit CubeDraws(GfxDevice& device)
        : m_Device(device)
        , m_Buffer(device)
    {
        glGenBuffers(1, &m_RawBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_RawBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(m_Buffer.cube.vertices), m_Buffer.cube.vertices,
                     GL_STATIC_DRAW);
        if (gGraphicsCaps.hasVertexArrayObject)
        {
            glGenVertexArraysOES(1, &m_RawVertexArray);
            glBindVertexArrayOES(m_RawVertexArray);
            EnableRawArrays();
            glBindVertexArrayOES(0);
        }
        else
        {
            EnableRawArrays();
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~CubeDraws()
    {
        if (m_RawVertexArray != 0)
            glDeleteVertexArraysOES(1, &m_RawVertexArray);
        glDeleteBuffers(1, &m_RawBuffer);
        m_Device.DeleteVBO(m_Buffer.vbo);
        m_Device.InvalidateState();
    }

    void DeviceFrame()
    {
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
            m_Buffer.Draw();
        glFinish();
        m_Device.ResetFrameStats();
    }

    void RawFrame()
    {
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
        {
            if (m_RawVertexArray != 0)
            {
                glBindVertexArrayOES(m_RawVertexArray);
                glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, m_Buffer.cube.indices);
                glBindVertexArrayOES(0);
                continue;
            }
            glBindBuffer(GL_ARRAY_BUFFER, m_RawBuffer);
            SetRawPointers();
            // The device selects each texture unit's coordinate array, none of them used here.
            for (GLenum unit = 0; unit < kTexCoordUnits; ++unit)
                glClientActiveTexture(GL_TEXTURE0 + unit);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, m_Buffer.cube.indices);
        }
        glFinish();
    }

    bool SendTheSameCalls(benchmark::State& state)
    {
        return FramesSendTheSameCalls(
            state, [this] { DeviceFrame(); }, [this] { RawFrame(); });
    }

private:
    void SetRawPointers()
    {
        const GLsizei stride = sizeof(CubeVertex);
        glVertexPointer(3, GL_FLOAT, stride, nullptr);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(12));
    }

    void EnableRawArrays()
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        SetRawPointers();
    }

    GfxDevice& m_Device;
    CubeBuffer m_Buffer;
    GLuint m_RawBuffer = 0;
    GLuint m_RawVertexArray = 0;
};

// One side of the draw pair: a frame of the device or of raw GL.
using CubeFrame = void (CubeDraws::*)();

void RunDrawVBO(benchmark::State& state, CubeFrame frame)
{
    HeadlessDevice& headless = GetHeadlessDevice();
    if (headless.device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    headless.device->InvalidateState();
    CubeDraws draws(*headless.device);
    if (!draws.SendTheSameCalls(state))
        return;
    for (auto _ : state)
        (draws.*frame)();
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}

void BM_DrawVBO_Device(benchmark::State& state)
{
    RunDrawVBO(state, &CubeDraws::DeviceFrame);
}
BENCHMARK(BM_DrawVBO_Device)->Unit(benchmark::kMicrosecond);

void BM_DrawVBO_RawGL(benchmark::State& state)
{
    RunDrawVBO(state, &CubeDraws::RawFrame);
}
BENCHMARK(BM_DrawVBO_RawGL)->Unit(benchmark::kMicrosecond);

void BM_DeviceStates_Device(benchmark::State& state)
{
    HeadlessDevice& headless = GetHeadlessDevice();
    if (headless.device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    GfxDevice& device = *headless.device;
    GfxBlendState blendKey;
    blendKey.srcBlend = kBlendSrcAlpha;
    blendKey.dstBlend = kBlendOneMinusSrcAlpha;
    blendKey.alphaTest = kFuncGreater;
    GfxDepthState depthKey;
    depthKey.depthFunc = kFuncLEqual;
    GfxRasterState rasterKey;
    rasterKey.cullMode = kCullBack;
    const DeviceBlendState* blend = device.CreateBlendState(blendKey);
    const DeviceDepthState* depth = device.CreateDepthState(depthKey);
    const DeviceRasterState* raster = device.CreateRasterState(rasterKey);
    for (auto _ : state)
    {
        for (int setting = 0; setting < kStateSettings; ++setting)
        {
            device.SetBlendState(blend, 0.5F);
            device.SetDepthState(depth);
            device.SetRasterState(raster);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kStateSettings);
    device.InvalidateState();
}
BENCHMARK(BM_DeviceStates_Device)->Unit(benchmark::kMicrosecond);

void BM_DeviceStates_RawGL(benchmark::State& state)
{
    if (GetHeadlessDevice().device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    for (auto _ : state)
    {
        for (int setting = 0; setting < kStateSettings; ++setting)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_BLEND);
            glAlphaFunc(GL_GREATER, 0.5F);
            glEnable(GL_ALPHA_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glCullFace(GL_BACK);
            glEnable(GL_CULL_FACE);
            glPolygonOffset(0.0F, 0.0F);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kStateSettings);
}
BENCHMARK(BM_DeviceStates_RawGL)->Unit(benchmark::kMicrosecond);

// Two 1x1 GL textures.
struct PassTextures
{
    PassTextures()
    {
        glGenTextures(2, names);
        const ColorRGBA32 texels[2] = {ColorRGBA32(200, 100, 50, 255),
                                       ColorRGBA32(90, 180, 60, 128)};
        for (int i = 0; i < 2; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, names[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &texels[i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        }
    }
    ~PassTextures() { glDeleteTextures(2, names); }

    GLuint names[2];
};

// The pass's colours.
const GLfloat kRed[4] = {1.0F, 0.0F, 0.0F, 1.0F};
const GLfloat kGrey[4] = {0.2F, 0.2F, 0.2F, 1.0F};
const GLfloat kBlack[4] = {0.0F, 0.0F, 0.0F, 1.0F};
const GLfloat kFogColor[4] = {0.5F, 0.5F, 0.5F, 1.0F};

// One texture stage's raw calls as the device sends them for a stage it has not set yet: the
// unit, its texture, the mip bias and both combiner words in full.
void ApplyRawStage(int unit, GLuint texture, GLint colorFunction, GLint colorSource0,
                   GLint colorSource1, float scale)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, 0.0F);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, colorFunction);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, colorSource0);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, colorSource1);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0F);
}

// The frames of a pass pair: kPassDraws draws, each after the pass is applied through the device
// inside the render loop or by the raw GL calls that the device sends for it.
class PassFrames
{
public:
    PassFrames(GfxDevice& device, float fogDensity, const std::function<void()>& applyThroughDevice)
        : m_Device(device)
        , m_FogDensity(fogDensity)
        , m_ApplyThroughDevice(applyThroughDevice)
        , m_Buffer(device)
    {
        glGenBuffers(1, &m_RawBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_RawBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(m_Buffer.cube.vertices), m_Buffer.cube.vertices,
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~PassFrames()
    {
        glDeleteBuffers(1, &m_RawBuffer);
        m_Device.DeleteVBO(m_Buffer.vbo);
    }

    const PassTextures& Textures() const { return m_Textures; }

    // From the state the device's invalidation leaves, so that each frame sets the whole pass once.
    void DeviceFrame()
    {
        m_Device.InvalidateState();
        StartRenderLoop();
        for (int draw = 0; draw < kPassDraws; ++draw)
        {
            m_ApplyThroughDevice();
            m_Buffer.Draw();
        }
        EndRenderLoop();
        glFinish();
        m_Device.ResetFrameStats();
    }

    // What the device sends, in its order, from the state its invalidation leaves: the whole
    // pass, the vertex arrays and the texture matrices before the frame's first draw; later
    // applications find their state set but send the material's ambient and diffuse colours
    // again (lighting without colour tracking leaves them unknown to the device's cache), and
    // each draw sets its vertex input again.
    void RawFrame()
    {
        m_Device.InvalidateState();
        ApplyRawPass();
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, m_RawBuffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(CubeVertex), nullptr);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(CubeVertex), reinterpret_cast<const void*>(12));
        glClientActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE1);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glActiveTexture(GL_TEXTURE1);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, m_Buffer.cube.indices);
        for (int draw = 1; draw < kPassDraws; ++draw)
        {
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kGrey);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kRed);
            if (draw == 1)
                glActiveTexture(GL_TEXTURE0);
            glBindBuffer(GL_ARRAY_BUFFER, m_RawBuffer);
            glVertexPointer(3, GL_FLOAT, sizeof(CubeVertex), nullptr);
            glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(CubeVertex),
                           reinterpret_cast<const void*>(12));
            glClientActiveTexture(GL_TEXTURE0);
            glClientActiveTexture(GL_TEXTURE1);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, m_Buffer.cube.indices);
        }
        glFinish();
    }

    // Whether both frames send the same GL calls in the same order; otherwise the benchmark is
    // skipped with both lists. One frame of each first, in which the driver compiles its programs.
    bool SendTheSameCalls(benchmark::State& state)
    {
        const bool same = FramesSendTheSameCalls(
            state, [this] { DeviceFrame(); }, [this] { RawFrame(); });
        m_Device.InvalidateState();
        return same;
    }

private:
    void ApplyRawPass()
    {
        glFogx(GL_FOG_MODE, GL_LINEAR);
        glEnable(GL_FOG);
        glFogf(GL_FOG_START, 0.0F);
        glFogf(GL_FOG_END, 10.0F);
        // The device's invalidation leaves it a density of 0, which it does not send again.
        if (m_FogDensity != 0.0F)
            glFogf(GL_FOG_DENSITY, m_FogDensity);
        glFogfv(GL_FOG_COLOR, kFogColor);
        glEnable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kGrey);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kRed);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kBlack);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64.0F);
        glColor4f(1.0F, 1.0F, 1.0F, 1.0F);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        ApplyRawStage(0, m_Textures.names[0], GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR, 2.0F);
        ApplyRawStage(1, m_Textures.names[1], GL_ADD, GL_PREVIOUS, GL_TEXTURE, 1.0F);
    }

    GfxDevice& m_Device;
    float m_FogDensity;
    std::function<void()> m_ApplyThroughDevice;
    PassTextures m_Textures;
    CubeBuffer m_Buffer;
    // The cube's vertices in a buffer of the raw frame's own.
    GLuint m_RawBuffer = 0;
};

// One side of a pass pair: a frame of the device or of raw GL.
using PassFrame = void (PassFrames::*)();

// Times the side's frames, after checking that both sides send the same calls.
void MeasureFrames(benchmark::State& state, PassFrames& frames, PassFrame frame)
{
    if (!frames.SendTheSameCalls(state))
        return;
    (frames.*frame)();
    for (auto _ : state)
        (frames.*frame)();
    state.SetItemsProcessed(state.iterations() * kPassDraws);
}

// The pass: texture times primary colour doubled, then the second texture added; lit with a red
// diffuse material, linear fog, opaque with a less-equal depth test and back faces culled.
struct FixedFunctionPass
{
    FixedFunctionPass(GfxDevice& device, const PassTextures& textures)
    {
        GfxBlendState blend;
        GfxDepthState depth;
        depth.depthFunc = kFuncLEqual;
        GfxRasterState raster;
        raster.cullMode = kCullBack;
        state.m_BlendState = device.CreateBlendState(blend);
        state.m_DepthState = device.CreateDepthState(depth);
        state.m_RasterState = device.CreateRasterState(raster);
        state.m_Lighting = true;
        state.m_Diffuse.Set(1.0F, 0.0F, 0.0F, 1.0F);
        state.m_Ambient.Set(0.2F, 0.2F, 0.2F, 1.0F);
        state.m_Shininess.SetVal(0.5F);
        state.m_Color.Set(1.0F, 1.0F, 1.0F, 1.0F);
        state.m_FogMode = kFogLinear;
        state.m_FogEnd.SetVal(10.0F);
        state.m_FogColor.Set(0.5F, 0.5F, 0.5F, 1.0F);
        const char* names[2] = {"_MainTex", "_DetailTex"};
        for (int stage = 0; stage < 2; ++stage)
        {
            const ShadeForm::FastPropertyName name(names[stage]);
            sheet->GetOrCreateTextureProperty(name).texEnv->OverrideTextureInfo(
                static_cast<TextureID>(textures.names[stage]), 1.0F, 1.0F);
            bindings[stage].textureName = name;
        }
        bindings[0].colorCombiner = 0x02010103;
        bindings[1].colorCombiner = 0x01000201;
        combiners = device.CreateTextureCombiners(2, bindings, sheet, false, false);
    }

    ShadeForm::ShaderState state;
    ShadeForm::PropertySheet* sheet = new ShadeForm::PropertySheet();
    ShadeForm::TextureBinding bindings[2];
    TextureCombinersGLES* combiners = nullptr;
};

// The device with two texture units and the shader library, for the pass pairs.
class PassDeviceScope
{
public:
    explicit PassDeviceScope(GfxDevice& device)
        : m_Device(device)
        , m_SavedUnits(gGraphicsCaps.maxTexUnits)
    {
        ShadeForm::InitShadeForm();
        gGraphicsCaps.maxTexUnits = 2;
        device.InvalidateState();
    }
    ~PassDeviceScope()
    {
        gGraphicsCaps.maxTexUnits = m_SavedUnits;
        m_Device.InvalidateState();
        ShadeForm::CleanupShadeForm();
    }

private:
    GfxDevice& m_Device;
    int m_SavedUnits;
};

// Runs a fixed-function pass pair's side with the pass made through the device's state block
// and texture combiners.
void RunFixedFunctionPass(benchmark::State& state, PassFrame frame)
{
    HeadlessDevice& headless = GetHeadlessDevice();
    if (headless.device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    GfxDevice& device = *headless.device;
    const PassDeviceScope scope(device);
    FixedFunctionPass* pass = nullptr;
    {
        PassFrames frames(device, 1.0F,
                          [&]
                          {
                              pass->state.ApplyShaderState(pass->sheet);
                              device.SetTextureCombiners(pass->combiners, pass->sheet);
                          });
        FixedFunctionPass made(device, frames.Textures());
        pass = &made;
        MeasureFrames(state, frames, frame);
        device.DeleteTextureCombiners(made.combiners);
        made.sheet->Release();
    }
}

void BM_FixedFunctionPass_Device(benchmark::State& state)
{
    RunFixedFunctionPass(state, &PassFrames::DeviceFrame);
}
BENCHMARK(BM_FixedFunctionPass_Device)->Unit(benchmark::kMicrosecond);

void BM_FixedFunctionPass_RawGL(benchmark::State& state)
{
    RunFixedFunctionPass(state, &PassFrames::RawFrame);
}
BENCHMARK(BM_FixedFunctionPass_RawGL)->Unit(benchmark::kMicrosecond);

// The fixed-function pass above as shader text.
const char kPassShaderText[] = R"(Shader "Bench/Lit Two Textures" {
    SubShader {
        Pass {
            Lighting On
            Material { Diffuse (1, 0, 0, 1) Ambient (0.2, 0.2, 0.2, 1) Shininess 0.5 }
            Color (1, 1, 1, 1)
            Fog { Mode Linear Range 0, 10 Color (0.5, 0.5, 0.5, 1) }
            SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * previous }
            SetTexture [_DetailTex] { Combine previous + texture, texture * previous }
        }
    }
})";

// Runs a shader pass pair's side with the pass converted from shader text and applied through
// Pass::ApplyPass with one property sheet.
void RunShaderPass(benchmark::State& state, PassFrame frame)
{
    HeadlessDevice& headless = GetHeadlessDevice();
    if (headless.device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    GfxDevice& device = *headless.device;
    const PassDeviceScope scope(device);
    ShaderErrors errors;
    ShadeForm::ParserShader* parsed = nullptr;
    ShadeForm::IntShader* shader = ShadeForm::ParseShader(
        kPassShaderText, sizeof(kPassShaderText) - 1, &parsed, errors, kGfxRendererOpenGLES);
    delete parsed;
    if (shader == nullptr)
    {
        state.SkipWithError("the pass does not convert");
        return;
    }
    shader->PostLoad();
    ShadeForm::PropertySheet* sheet = shader->MakeProperties();
    ShadeForm::Pass& pass = *shader->GetSubShader(0).GetPass(0);
    {
        // The shader text leaves the fog density at 0.
        PassFrames frames(device, 0.0F, [&] { pass.ApplyPass(sheet); });
        const char* names[2] = {"_MainTex", "_DetailTex"};
        for (int stage = 0; stage < 2; ++stage)
            sheet->GetOrCreateTextureProperty(ShadeForm::FastPropertyName(names[stage]))
                .texEnv->OverrideTextureInfo(static_cast<TextureID>(frames.Textures().names[stage]),
                                             1.0F, 1.0F);
        MeasureFrames(state, frames, frame);
    }
    sheet->Release();
    delete shader;
}

void BM_ApplyPass_Device(benchmark::State& state)
{
    RunShaderPass(state, &PassFrames::DeviceFrame);
}
BENCHMARK(BM_ApplyPass_Device)->Unit(benchmark::kMicrosecond);

void BM_ApplyPass_RawGL(benchmark::State& state)
{
    RunShaderPass(state, &PassFrames::RawFrame);
}
BENCHMARK(BM_ApplyPass_RawGL)->Unit(benchmark::kMicrosecond);

// The mip chain of a 512x512 RGBA32 texture, largest level first.
std::vector<uint8_t> UploadChain()
{
    size_t bytes = 0;
    for (int level = 0, size = kUploadSize; level < kUploadLevels; ++level, size /= 2)
        bytes += static_cast<size_t>(size) * size * 4;
    std::vector<uint8_t> chain(bytes);
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i] = static_cast<uint8_t>(i * 7);
    return chain;
}

void BM_UploadTexture2D_Device(benchmark::State& state)
{
    HeadlessDevice& headless = GetHeadlessDevice();
    if (headless.device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    const std::vector<uint8_t> chain = UploadChain();
    const TextureID texture = GfxDevice::CreateTextureID();
    for (auto _ : state)
    {
        headless.device->UploadTexture2D(texture, kTexDimension2D, chain.data(),
                                         static_cast<int>(chain.size()), kUploadSize, kUploadSize,
                                         kTextureFormatRGBA32, kUploadLevels, false, 0, 0, 0);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    headless.device->DeleteTexture(texture);
}
BENCHMARK(BM_UploadTexture2D_Device)->Unit(benchmark::kMicrosecond);

void BM_UploadTexture2D_RawGL(benchmark::State& state)
{
    if (GetHeadlessDevice().device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    const std::vector<uint8_t> chain = UploadChain();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (auto _ : state)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t* level = chain.data();
        for (int mip = 0, size = kUploadSize; mip < kUploadLevels; ++mip, size /= 2)
        {
            glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level);
            level += static_cast<size_t>(size) * size * 4;
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    glDeleteTextures(1, &texture);
    GetHeadlessDevice().device->InvalidateState();
}
BENCHMARK(BM_UploadTexture2D_RawGL)->Unit(benchmark::kMicrosecond);

} // namespace

VEKTU_BENCHMARK_MAIN()
