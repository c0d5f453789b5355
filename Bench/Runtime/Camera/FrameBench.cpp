// One frame of a lit level on Mesa's OpenGL ES 1.1 over a headless 64x64 off-screen surface:
// 1000 mesh renderers of one small mesh (a quad of four vertices with normals and texture
// coordinates, six indices), 8 vertex-lit textured materials, 4 point lights and ambient light,
// in the same run:
// - BM_CameraFrame_Camera: the camera's cull and render: the scene culled, the clear, the
//   vertex-lit render loop (the lists built and sorted, each object's lights found, each run of
//   equal state set up once) and the batch renderer, which merges a run of equal state into one
//   dynamic batch.
// - BM_CameraFrame_RawGL: the same frame as direct GL calls, the very calls the camera's frame
//   sends in its order: the clear and the state resets around the loop, then per run of renderers
//   (per material in the loop's order, nearest first) that the loop gives the same lights, those
//   lights and the material's colours, and one draw: a single renderer from the mesh's buffer at
//   its own matrix, a longer run from client memory with its quads transformed into world space in
//   the frame as the batching does.
// Each frame ends with glFinish, so the driver's work counts on both sides alike. Items are
// renderers. Before timing, one frame of each is drawn: they must send the same GL calls in the
// same order (GLCallCounter), issue the same draws of the same lengths and show the same pixels,
// so the difference is the engine's own work: culling, the lists and their sorting, the lights
// found per object and the batching.

#include "Bench/Runtime/Camera/LitLevelManagers.h"
#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
const int kSide = 64;
const int kRenderers = 1000;
const int kMaterials = 8;
const int kLights = 4;
const int kTextureSide = 2;
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
const Vector3f kQuadCorners[4] = {Vector3f(0, 0, 0), Vector3f(0, 0.3F, 0), Vector3f(0.3F, 0, 0),
                                  Vector3f(0.3F, 0.3F, 0)};
const Vector3f kQuadNormals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1),
                                  Vector3f(0, 0, -1)};
const Vector2f kQuadUVs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0), Vector2f(1, 1)};
const ColorRGBAf kAmbient(0.3F, 0.3F, 0.3F, 1.0F);
// The loop gives the device half the ambient colour, alpha too.
const float kDeviceAmbient[4] = {0.15F, 0.15F, 0.15F, 0.5F};
const float kNoColor[4] = {0.0F, 0.0F, 0.0F, 1.0F};

float Channel(int material, int shift)
{
    return 0.4F + 0.2F * static_cast<float>((material >> shift) & 3);
}

ColorRGBAf MaterialColor(int material)
{
    return ColorRGBAf(Channel(material, 0), Channel(material, 1), Channel(material, 2), 1.0F);
}

// A texture of two shades of grey, so that the texture shows.
std::vector<ColorRGBA32> TextureTexels(int material)
{
    const uint8_t light = 255;
    const uint8_t dark = static_cast<uint8_t>(120 + 16 * material);
    return {ColorRGBA32(light, light, light, 255), ColorRGBA32(dark, dark, dark, 255),
            ColorRGBA32(dark, dark, dark, 255), ColorRGBA32(light, light, light, 255)};
}

struct LitLevel
{
    LitLevel()
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        ShadeForm::InitShadeForm();
        StartLitLevelManagers(kAmbient, kSide, kSide);

        mesh = CreateObjectFromCode<Mesh>();
        mesh->SetVertices(kQuadCorners, 4);
        mesh->SetNormals(kQuadNormals, 4);
        mesh->SetUv(0, kQuadUVs, 4);
        mesh->SetTriangles(kQuadIndices, 6, 0, false);
        MakeMaterials();
        for (int i = 0; i < kRenderers; ++i)
        {
            Vektu::GameObject& gameObject =
                CreateGameObject("Bench", "MeshFilter", "MeshRenderer", nullptr);
            gameObject.GetComponentT<Transform>().SetPosition(Vector3f(
                -4.0F + 0.25F * static_cast<float>(i % 32),
                -4.0F + 0.25F * static_cast<float>((i / 32) % 32), static_cast<float>(i % 7)));
            gameObject.GetComponentT<MeshFilter>().SetSharedMesh(mesh);
            MeshRenderer& renderer = gameObject.GetComponentT<MeshRenderer>();
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(materials[i % kMaterials], 0);
            renderers.push_back(&renderer);
        }
        for (int l = 0; l < kLights; ++l)
        {
            Vektu::GameObject& gameObject = CreateGameObject("Light", "Light", nullptr);
            gameObject.GetComponentT<Transform>().SetPosition(Vector3f(
                -3.0F + 2.0F * static_cast<float>(l), 1.0F - static_cast<float>(l), -2.0F));
            Light& light = gameObject.GetComponentT<Light>();
            light.SetType(kLightPoint);
            light.SetRange(20.0F);
            light.SetColor(ColorRGBAf(1.0F, 0.9F - 0.1F * static_cast<float>(l), 0.8F, 1.0F));
            lights.push_back(&light);
        }
        Vektu::GameObject& viewer = CreateGameObject("Camera", "Camera", nullptr);
        viewer.GetComponentT<Transform>().SetPosition(Vector3f(0.0F, 0.0F, -10.0F));
        camera = &viewer.GetComponentT<Camera>();
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F));
        Renderer::UpdateAllRenderers();
    }

    void MakeMaterials()
    {
        for (int m = 0; m < kMaterials; ++m)
        {
            const ColorRGBAf c = MaterialColor(m);
            const std::string color = std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
                                      std::to_string(c.b) + ", 1";
            Shader* shader = CreateObjectFromCode<Shader>();
            shader->SetScript("Shader \"Bench/Lit" + std::to_string(m) +
                              "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                              "SubShader { Pass { Material { Diffuse (" +
                              color + ") Ambient (" + color +
                              ") } Lighting On SetTexture [_MainTex] { Combine texture * "
                              "primary } } } }");
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            texture->InitTexture(kTextureSide, kTextureSide, kTextureFormatRGBA32);
            texture->SetPixels32(0, TextureTexels(m).data());
            texture->SetFilterMode(kTexFilterNearest);
            texture->SetWrapMode(kTexWrapClamp);
            texture->UpdateImageData();
            Vektu::Material* material = Vektu::Material::CreateMaterial(*shader, 0);
            material->SetTexture(ShadeForm::FastPropertyName("_MainTex"), texture);
            materials.push_back(material);
        }
    }

    Mesh* mesh = nullptr;
    std::vector<Vektu::Material*> materials;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    Camera* camera = nullptr;
};

// The level's frame as direct GL calls: the calls the camera's frame sends, in its order, with the
// lights each renderer gets from the light manager (found once, outside the timing), batched as
// the batch renderer batches a run of equal state. The device's caches decide which calls a frame
// sends: the clear, the state reset around the render loop, every run's view matrix and lights
// (which the device sends on every call), the material's colours again for each run (lighting
// without colour tracking leaves them unknown to its cache), a single renderer drawn from the
// mesh's buffer with its own matrix, a batch from client memory after one matrix per renderer.
struct RawFrame
{
    // A run of renderers drawn with the same lights: one draw.
    struct Batch
    {
        std::vector<int> lights;
        std::vector<Matrix4x4f> worldMatrices;
    };

    struct MaterialDraws
    {
        ColorRGBAf color;
        GLuint texture = 0;
        std::vector<Batch> batches;
    };

    // The batch's vertices as the batching writes them, and the mesh's as its buffer holds them:
    // position, normal, texture coordinate.
    struct BatchVertex
    {
        Vector3f position;
        Vector3f normal;
        Vector2f uv;
    };

    explicit RawFrame(LitLevel& level)
    {
        view = level.camera->GetWorldToCameraMatrix();
        projection = level.camera->GetProjectionMatrix();
        for (Light* light : level.lights)
        {
            GfxVertexLight gfx;
            light->ComputeGfxLight(gfx);
            lightData.push_back(gfx);
        }
        // Materials by instance ID, their renderers nearest first.
        std::vector<int> order(kMaterials);
        for (int m = 0; m < kMaterials; ++m)
            order[m] = m;
        std::sort(
            order.begin(), order.end(),
            [&](int a, int b)
            { return level.materials[a]->GetInstanceID() < level.materials[b]->GetInstanceID(); });
        const Vector3f eye = level.camera->GetPosition();
        LightManager& lightManager = GetRenderSettingsPtr()->GetLightManager();
        ShadowCullData noShadows;
        lightManager.BeginRendering(noShadows);
        DumbMemoryBlock block;
        DumbMemoryBlock scratch;
        size_t largestBatch = 0;
        for (int m : order)
        {
            std::vector<MeshRenderer*> ofMaterial;
            for (int i = m; i < kRenderers; i += kMaterials)
                ofMaterial.push_back(level.renderers[i]);
            // Renderers at equal distances in the order the scene culls them.
            auto distance = [&](const MeshRenderer* r)
            { return SqrMagnitude(r->GetTransformInfo().worldAABB.GetCenter() - eye); };
            std::sort(ofMaterial.begin(), ofMaterial.end(),
                      [&](const MeshRenderer* a, const MeshRenderer* b)
                      {
                          if (distance(a) != distance(b))
                              return distance(a) < distance(b);
                          return a->GetSceneHandle() < b->GetSceneHandle();
                      });
            MaterialDraws draws;
            draws.color = MaterialColor(m);
            draws.texture = MakeTexture(m);
            for (MeshRenderer* renderer : ofMaterial)
            {
                VisibleNode node;
                node.transformInfo = renderer->GetTransformInfo();
                node.renderer = renderer;
                block.SetUsedSize(0);
                const VertexLightsRecord* found =
                    lightManager.FindVertexLightsForObject(node, false, block, scratch);
                std::vector<int> lights;
                for (int l = 0; l < found->count; ++l)
                    lights.push_back(static_cast<int>(
                        std::find(level.lights.begin(), level.lights.end(), found->GetLights()[l]) -
                        level.lights.begin()));
                // Lights end a run of equal state, as the loop's state comparison does.
                if (draws.batches.empty() || draws.batches.back().lights != lights)
                    draws.batches.push_back(Batch{lights, {}});
                draws.batches.back().worldMatrices.push_back(node.transformInfo.worldMatrix);
                largestBatch = std::max(largestBatch, draws.batches.back().worldMatrices.size());
            }
            materialDraws.push_back(draws);
        }
        lightManager.EndRendering();
        batchVertices.resize(largestBatch * 4);
        batchIndices.resize(largestBatch * 6);
        MakeMeshBuffer();
    }

    ~RawFrame() { glDeleteBuffers(1, &meshBuffer); }

    static GLuint MakeTexture(int material)
    {
        // The device names its textures itself, without asking GL: a name from its own counter
        // cannot collide with one of the level's textures.
        const GLuint name = static_cast<GLuint>(GfxDevice::CreateTextureID());
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, TextureTexels(material).data());
        return name;
    }

    // The quad in a buffer of the raw frame's own, laid out as the mesh's.
    void MakeMeshBuffer()
    {
        BatchVertex vertices[4];
        for (int corner = 0; corner < 4; ++corner)
            vertices[corner] =
                BatchVertex{kQuadCorners[corner], kQuadNormals[corner], kQuadUVs[corner]};
        glGenBuffers(1, &meshBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, meshBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    int BatchCount() const
    {
        int count = 0;
        for (const MaterialDraws& material : materialDraws)
            count += static_cast<int>(material.batches.size());
        return count;
    }

    int VertexCount() const
    {
        int count = 0;
        for (const MaterialDraws& material : materialDraws)
            for (const Batch& batch : material.batches)
                count += static_cast<int>(batch.worldMatrices.size()) * 4;
        return count;
    }

    // The batch's quads in world space and their indices, rebased, as the batching writes them.
    int WriteBatch(const Batch& batch)
    {
        BatchVertex* vertex = batchVertices.data();
        uint16_t* index = batchIndices.data();
        uint16_t base = 0;
        for (const Matrix4x4f& world : batch.worldMatrices)
        {
            for (int corner = 0; corner < 4; ++corner, ++vertex)
            {
                vertex->position = world.MultiplyPoint3(kQuadCorners[corner]);
                vertex->normal = world.MultiplyVector3(kQuadNormals[corner]);
                vertex->uv = kQuadUVs[corner];
            }
            for (uint16_t corner : kQuadIndices)
                *index++ = static_cast<uint16_t>(base + corner);
            base = static_cast<uint16_t>(base + 4);
        }
        return static_cast<int>(index - batchIndices.data());
    }

    void DrawFrame()
    {
        GLint renderbuffer = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
        GLint format = 0;
        glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_INTERNAL_FORMAT_OES,
                                        &format);
        SetCamera();
        Clear();
        ResetState();
        SetCamera();
        bool first = true;
        for (const MaterialDraws& material : materialDraws)
        {
            bool materialChanged = true;
            for (const Batch& batch : material.batches)
            {
                glLoadMatrixf(view.GetPtr());
                if (first)
                    SetFirstPass(batch.lights, material);
                else
                    SetRun(batch.lights, material, materialChanged);
                materialChanged = false;
                Draw(batch, first);
                first = false;
            }
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.GetPtr());
        ResetState();
        SetCamera();
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.GetPtr());
        glDisable(GL_NORMALIZE);
        glDisable(GL_RESCALE_NORMAL);
    }

    void SetCamera() const
    {
        glViewport(0, 0, kSide, kSide);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.GetPtr());
        glMatrixMode(GL_MODELVIEW);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.GetPtr());
    }

    static void Clear()
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, kSide, kSide);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0F);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    // The state every frame starts its render loop from and leaves behind.
    static void ResetState()
    {
        for (GLenum unit = 0; unit < kUnits; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glDisable(GL_TEXTURE_2D);
        }
        glActiveTexture(GL_TEXTURE0);
        for (GLenum light = 0; light < 8; ++light)
            glDisable(GL_LIGHT0 + light);
        glDisable(GL_LIGHTING);
        glHint(GL_FOG_HINT, GL_NICEST);
        glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0F);
        glFrontFace(GL_CW);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        for (GLenum unit = 0; unit < kUnits; ++unit)
        {
            glClientActiveTexture(GL_TEXTURE0 + unit);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glFogf(GL_FOG_DENSITY, 0.0F);
        glDisable(GL_FOG);
    }

    void SendLight(int slot, int light) const
    {
        const GfxVertexLight& data = lightData[light];
        const GLenum name = GL_LIGHT0 + static_cast<GLenum>(slot);
        glLightfv(name, GL_POSITION, data.position.GetPtr());
        glLightfv(name, GL_DIFFUSE, data.color.GetPtr());
        glLightfv(name, GL_SPECULAR, data.color.GetPtr());
        glLightfv(name, GL_AMBIENT, kNoLight);
    }

    // The first run: every light, the whole pass and its texture stage.
    void SetFirstPass(const std::vector<int>& lights, const MaterialDraws& material) const
    {
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kDeviceAmbient);
        for (size_t slot = 0; slot < lights.size(); ++slot)
        {
            const GLenum name = GL_LIGHT0 + static_cast<GLenum>(slot);
            glEnable(name);
            SendLight(static_cast<int>(slot), lights[slot]);
            glLightf(name, GL_CONSTANT_ATTENUATION, 1.0F);
            glLightf(name, GL_QUADRATIC_ATTENUATION, lightData[lights[slot]].quadAtten);
            glLightf(name, GL_SPOT_CUTOFF, 180.0F);
        }
        for (size_t slot = lights.size(); slot < 8; ++slot)
        {
            const GLenum name = GL_LIGHT0 + static_cast<GLenum>(slot);
            glLightfv(name, GL_DIFFUSE, kNoLight);
            glDisable(name);
        }
        glEnable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.color.GetPtr());
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.color.GetPtr());
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kNoColor);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kNoColor);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0F);
        glColor4f(0.0F, 0.0F, 0.0F, 1.0F);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, material.texture);
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, 0.0F);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0F);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0F);
    }

    // A later run: its lights, the material's colours and, for a new material, its texture.
    void SetRun(const std::vector<int>& lights, const MaterialDraws& material,
                bool materialChanged) const
    {
        for (size_t slot = 0; slot < lights.size(); ++slot)
            SendLight(static_cast<int>(slot), lights[slot]);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.color.GetPtr());
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.color.GetPtr());
        if (!materialChanged)
            return;
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, material.texture);
    }

    // One renderer from the mesh's buffer at its own matrix, or a batch from client memory in
    // world space; the frame's first draw enables the arrays and sets the texture matrix.
    void Draw(const Batch& batch, bool first)
    {
        const GLsizei stride = sizeof(BatchVertex);
        const uint8_t* vertices = nullptr;
        const void* indices = kQuadIndices;
        int indexCount = 6;
        if (batch.worldMatrices.size() == 1)
        {
            Matrix4x4f modelView;
            MultiplyMatrices4x4_VFP(view.GetPtr(), batch.worldMatrices[0].GetPtr(),
                                    modelView.GetPtr());
            glLoadMatrixf(modelView.GetPtr());
            if (first)
            {
                glDisable(GL_NORMALIZE);
                glDisable(GL_RESCALE_NORMAL);
            }
            glBindBuffer(GL_ARRAY_BUFFER, meshBuffer);
        }
        else
        {
            for (size_t i = 0; i < batch.worldMatrices.size(); ++i)
                glLoadMatrixf(view.GetPtr());
            indexCount = WriteBatch(batch);
            vertices = reinterpret_cast<const uint8_t*>(batchVertices.data());
            indices = batchIndices.data();
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        if (first)
            glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, vertices + offsetof(BatchVertex, position));
        if (first)
            glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, vertices + offsetof(BatchVertex, normal));
        glClientActiveTexture(GL_TEXTURE0);
        if (first)
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, vertices + offsetof(BatchVertex, uv));
        for (GLenum unit = 1; unit < kUnits; ++unit)
            glClientActiveTexture(GL_TEXTURE0 + unit);
        if (first)
        {
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
        }
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices);
    }

    // The texture units the device knows.
    static constexpr GLenum kUnits = 8;
    static constexpr float kNoLight[4] = {0.0F, 0.0F, 0.0F, 0.0F};

    Matrix4x4f view;
    Matrix4x4f projection;
    std::vector<GfxVertexLight> lightData;
    std::vector<MaterialDraws> materialDraws;
    std::vector<BatchVertex> batchVertices;
    std::vector<uint16_t> batchIndices;
    GLuint meshBuffer = 0;
};

LitLevel* GetLevel(benchmark::State& state)
{
    if (GetHeadlessDevice().device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return nullptr;
    }
    static LitLevel level;
    return &level;
}

RawFrame& GetRawFrame(LitLevel& level)
{
    static RawFrame frame(level);
    return frame;
}

void DrawCameraFrame(LitLevel& level)
{
    level.camera->Cull();
    level.camera->Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
}

std::vector<uint8_t> ReadFrame()
{
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The draws of one camera frame, as the device counts them.
GfxDeviceStats::DrawStats CountCameraFrameDraws(LitLevel& level)
{
    GfxDevice& device = GetGfxDevice();
    device.ResetFrameStats();
    DrawCameraFrame(level);
    glFinish();
    const GfxDeviceStats::DrawStats draws = device.GetFrameStats().GetDrawStats();
    device.ResetFrameStats();
    return draws;
}

// Where two lists of GL calls part, for the report of a mismatch.
std::string FirstDifference(const std::vector<const char*>& camera,
                            const std::vector<const char*>& raw)
{
    size_t i = 0;
    while (i < camera.size() && i < raw.size() && std::strcmp(camera[i], raw[i]) == 0)
        ++i;
    const auto at = [i](const std::vector<const char*>& calls)
    { return i < calls.size() ? std::string(calls[i]) : std::string("the end"); };
    return "GL call " + std::to_string(i) + " of " + std::to_string(camera.size()) + " and " +
           std::to_string(raw.size()) + ": " + at(camera) + " and " + at(raw);
}

// Both frames once, after a camera frame that leaves the device's caches as the timed frames
// find them: they must send the same GL calls in the same order, issue as many draws of as many
// vertices, draw something and the same picture (a step of rounding apart).
bool SameFrames(LitLevel& level, std::string* problem)
{
    DrawCameraFrame(level);
    glFinish();
    std::vector<const char*> cameraCalls;
    GfxDeviceStats::DrawStats cameraDraws;
    {
        const GLCallCounter counter;
        cameraDraws = CountCameraFrameDraws(level);
        cameraCalls = counter.Calls();
    }
    const std::vector<uint8_t> camera = ReadFrame();
    RawFrame& raw = GetRawFrame(level);
    std::vector<const char*> rawCalls;
    {
        const GLCallCounter counter;
        raw.DrawFrame();
        glFinish();
        rawCalls = counter.Calls();
    }
    const std::vector<uint8_t> direct = ReadFrame();
    // The raw frame changed GL behind the device's caches.
    GetGfxDevice().InvalidateState();
    if (cameraCalls != rawCalls)
    {
        *problem = FirstDifference(cameraCalls, rawCalls);
        return false;
    }
    int lit = 0;
    int differing = 0;
    int largest = 0;
    for (size_t i = 0; i < camera.size(); i += 4)
    {
        if (camera[i] != 0 || camera[i + 1] != 0 || camera[i + 2] != 0)
            ++lit;
        int difference = 0;
        for (size_t c = 0; c < 3; ++c)
            difference = std::max(difference, std::abs(camera[i + c] - direct[i + c]));
        largest = std::max(largest, difference);
        if (difference > 0)
            ++differing;
    }
    char text[240];
    std::snprintf(text, sizeof(text),
                  "%d of %d pixels drawn, %d differ, by at most %d; draws %d and %d, vertices %d "
                  "and %d, %zu GL calls",
                  lit, kSide * kSide, differing, largest, cameraDraws.calls, raw.BatchCount(),
                  cameraDraws.vertices, raw.VertexCount(), rawCalls.size());
    *problem = text;
    return lit > kSide * kSide / 8 && largest <= 2 && cameraDraws.calls == raw.BatchCount() &&
           cameraDraws.vertices == raw.VertexCount();
}

// False, with the benchmark skipped, when the two frames do not do the same work.
bool CheckSameFrames(benchmark::State& state, LitLevel& level)
{
    std::string comparison;
    if (!SameFrames(level, &comparison))
    {
        state.SkipWithError(("the camera and raw GL frames differ: " + comparison).c_str());
        return false;
    }
    state.SetLabel(comparison);
    return true;
}

void CameraFrame(benchmark::State& state)
{
    LitLevel* level = GetLevel(state);
    if (level == nullptr || !CheckSameFrames(state, *level))
        return;
    for (auto _ : state)
    {
        DrawCameraFrame(*level);
        glFinish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRenderers);
}

void RawGLFrame(benchmark::State& state)
{
    LitLevel* level = GetLevel(state);
    if (level == nullptr || !CheckSameFrames(state, *level))
        return;
    RawFrame& raw = GetRawFrame(*level);
    for (auto _ : state)
    {
        raw.DrawFrame();
        glFinish();
    }
    GetGfxDevice().InvalidateState();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRenderers);
}
} // namespace

BENCHMARK(CameraFrame)->Name("BM_CameraFrame_Camera");
BENCHMARK(RawGLFrame)->Name("BM_CameraFrame_RawGL");

VEKTU_BENCHMARK_MAIN()
