#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Threads/Mutex.h"

class Shader;
namespace ShadeForm
{
class ChannelAssigns;
}
namespace Vektu
{
class Material;
}

// What the material, shader and texture bindings share, and what the immediate drawing calls of
// the graphics and renderer bindings read after a script's Material.SetPass.

// The interned shader property of a managed name; its index is what Shader.PropertyToID gives.
// Names of fewer than 256 ASCII characters are interned from the stack. A null name raises
// System.ArgumentNullException and does not return, so a binding converts its names after
// resolving its object and before changing anything.
ShadeForm::FastPropertyName MonoStringToProperty(MonoString* name);

// The pass set up by the last script Material.SetPass: the shader it belongs to and the channel
// assignment it returned (null when the pass yields none). Both start empty and only
// SetScriptPass writes them. The channels point into the shader's pass, so a reader checks that
// the shader still resolves before using them.
extern PPtr<Shader> s_CurrentShader;
extern const ShadeForm::ChannelAssigns* s_CurrentChannels;

// Material.SetPass: refuses a pass outside the material's sub-shader 0 (reported) and, silently,
// one the current render options exclude; otherwise sets it up and records it as the current
// pass. Whether the pass gave a channel assignment.
bool SetScriptPass(Vektu::Material& material, int pass);

// The channel assignment an immediate draw uses: the current pass's, while its shader still
// resolves. Null without one, reported as the drawing call `caller` needing a pass first.
const ShadeForm::ChannelAssigns* CurrentScriptPassChannels(const char* caller);

// The native block of a script's MaterialPropertyBlock. The managed object holds the one
// reference: renderers and draw calls copy the properties, never keep the block. The managed
// finalizer releases it on the runtime's finalizer thread, so the count is changed under the
// block's own lock.
class MonoMaterialPropertyBlock : public MaterialPropertyBlock
{
public:
    // A new block with its one reference.
    static MonoMaterialPropertyBlock* Create();
    void Retain();
    // Gives up a reference; the last one frees the block.
    void Release();

private:
    MonoMaterialPropertyBlock() = default;
    ~MonoMaterialPropertyBlock() = default;

    Mutex m_Mutex;
    int m_RefCount = 0;
};

// The native block of a managed MaterialPropertyBlock; null for a null object and for one whose
// block was released.
MonoMaterialPropertyBlock* GetMonoMaterialPropertyBlock(MonoObject* block);
