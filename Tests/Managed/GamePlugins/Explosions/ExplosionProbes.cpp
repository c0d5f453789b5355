// The script manager of the explosion tests and the native sides of
// VektuTests.Explosions.ExplosionProbe: the explosion scripts registered as the main data file
// lists them, a level on the 64 x 64 headless device with the particle and refraction shaders of
// the data builder's folders findable by name, a physics manager, the resource table, the
// image-effect switch, the console, and frames of scripts and legacy particles on a time the tests
// advance.
#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/PhysicsForTests.h"
#include "Tests/Support/Runtime/ResourceTableForTests.h"
#include "Tests/Support/Runtime/ScriptFramesForTests.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ShaderNameMapForTests.h"

#include <iterator>
#include <vector>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// The data builder's shader files the explosion's default materials find by name.
const struct
{
    const char* file;
    const char* name;
} kShaderFiles[] = {
    {"Tools/DataBuilder/BuiltinResources/Particle Add.shadeform", "Particles/Additive"},
    {"Tools/DataBuilder/BuiltinResources/Particle Alpha Blend.shadeform",
     "Particles/Alpha Blended"},
    {"Tools/DataBuilder/Effects/HeatRefraction.shadeform", "Effects/Heat Refraction"},
};

void RegisterRuntimeScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

// Made once the device is open, which shaders need to count the passes they can draw, and kept
// for the process as the player keeps its built-in shaders.
MonoBoolean NewLevel()
{
    const bool open = NewScriptLevel();
    static bool mapped = false;
    if (open && !mapped)
    {
        for (const auto& shader : kShaderFiles)
            MapShaderNameForTests(NewShaderFromText(ReadSourceFileForTests(shader.file)),
                                  shader.name);
        mapped = true;
    }
    // The physics manager the player always has, for the gravity the sparks fall by.
    UsePhysicsManagerForTests();
    RenderTexture::SetEnabled(true);
    return open;
}

// Shader.Find no longer finds the shader; mapping it again brings it back.
void UnmapShader(MonoObject* shader)
{
    if (Shader* native = Reference<Shader>(shader).GetPtr())
        GetScriptMapper().RemoveShader(*native);
}

void MapShader(MonoObject* shader, MonoString* name)
{
    if (Shader* native = Reference<Shader>(shader).GetPtr())
        MapShaderNameForTests(*native, MonoStringToCpp(name));
}

// Image effects need render textures; switching them off takes the support away.
void SetImageEffectSupport(MonoBoolean supported)
{
    RenderTexture::SetEnabled(supported != 0);
}

// One frame of the seconds given: the fixed steps due, the scripts' updates with the delayed
// calls between them (starts and destruction among them), then the legacy particles.
void Frame(float deltaTime)
{
    TimeManager& time = GetTimeManager();
    time.SetTime(time.GetCurTime() + static_cast<double>(deltaTime));
    RunScriptUpdatesForTests();
    ParticleEmitter::UpdateAllParticleSystems();
}

// An audio manager on the kit's manual output, as the player has one, for the explosion's sound;
// made once and kept for the program.
void UseAudio()
{
    if (GetAudioManagerPtr() != nullptr)
        return;
    audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
    audiokit::testhooks::SetFakeDrivers({{"Speakers", audiokit::kSpeakerModeStereo, 44100}});
    AudioManager* audio = static_cast<AudioManager*>(
        Object::Produce(ClassID(AudioManager), 0, kMemBaseObject, kCreateOnMainThread));
    audio->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(ManagerContext::kAudioManager, audio);
}

// Fixed steps of the physics world alone, which the explosions' pushes show in.
void PhysicsSteps(int count)
{
    for (int i = 0; i < count; ++i)
        GetPhysicsManager().PhysicsFixedUpdate();
}

// The cameras drawn into the screen, and the mean of its pixels' colour channels, 0 to 1.
float RenderAndMeasureBrightness()
{
    Renderer::UpdateAllRenderers();
    GetRenderManager().RenderCameras();
    std::vector<uint8_t> rgba(kScriptLevelSurfaceSize * kScriptLevelSurfaceSize * 4);
    GetGfxDevice().CaptureScreenshot(0, 0, kScriptLevelSurfaceSize, kScriptLevelSurfaceSize,
                                     rgba.data());
    double sum = 0.0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    return static_cast<float>(sum / (static_cast<double>(rgba.size() / 4) * 3.0 * 255.0));
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Explosions, ExplosionProbe, member, member)

VEKTU_PROBE_REGISTRAR(RegisterRuntimeScript)
VEKTU_PROBE_REGISTRAR(NewLevel)
VEKTU_PROBE_REGISTRAR(UnmapShader)
VEKTU_PROBE_REGISTRAR(MapShader)
VEKTU_PROBE_REGISTRAR(SetImageEffectSupport)
VEKTU_PROBE_REGISTRAR(Frame)
VEKTU_PROBE_REGISTRAR(PhysicsSteps)
VEKTU_PROBE_REGISTRAR(UseAudio)
VEKTU_PROBE_REGISTRAR(RenderAndMeasureBrightness)
VEKTU_TEST_PROBE_REGISTRAR(Explosions, ExplosionProbe, UseResources, UseResourceTableForTests)
VEKTU_TEST_PROBE_REGISTRAR(Explosions, ExplosionProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Explosions, ExplosionProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Explosions_ExplosionProbe_RegisterRuntimeScript,
    Register_VektuTests_Explosions_ExplosionProbe_NewLevel,
    Register_VektuTests_Explosions_ExplosionProbe_UnmapShader,
    Register_VektuTests_Explosions_ExplosionProbe_MapShader,
    Register_VektuTests_Explosions_ExplosionProbe_SetImageEffectSupport,
    Register_VektuTests_Explosions_ExplosionProbe_Frame,
    Register_VektuTests_Explosions_ExplosionProbe_PhysicsSteps,
    Register_VektuTests_Explosions_ExplosionProbe_UseAudio,
    Register_VektuTests_Explosions_ExplosionProbe_RenderAndMeasureBrightness,
    Register_VektuTests_Explosions_ExplosionProbe_UseResources,
    Register_VektuTests_Explosions_ExplosionProbe_BeginConsole,
    Register_VektuTests_Explosions_ExplosionProbe_EndConsole,
};
const BindingUnit kExplosionProbeUnit = {"ExplosionProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gExplosionProbes(kExplosionProbeUnit);
} // namespace
