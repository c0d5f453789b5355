/*
 * Builds the objects that terrain tests share: terrain data, a game object that records terrain
 * changes, height grids and an installed map of shaders. Objects are made the way code makes them
 * at run time, by producing, resetting, naming and then awaking them. The recorder's class
 * registers itself before main, and its message handler stores the flags of each change and then
 * runs the test's hook. Whoever asks for an object has to destroy it.
 */
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/TestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

IMPLEMENT_CLASS_HAS_INIT(TerrainChangeRecorder)

namespace
{
void RecordFlags(void* receiver, int, MessageData& data)
{
    // A void pointer may only be cast back to the type it was made from, here Object, so the cast
    // to the recorder takes two steps.
    TerrainChangeRecorder& recorder =
        *static_cast<TerrainChangeRecorder*>(static_cast<Object*>(receiver));
    const int flags = data.GetData<int>();
    // Stored before the hook runs, so the hook finds its own flags at the end of the list. If the
    // hook causes another change, those flags follow in order.
    recorder.flags.push_back(flags);
    if (recorder.hook)
        recorder.hook(recorder, flags);
}

// Entered before main, so that the object model's start-up registers it with the player's.
const int kRegisteredTestClass = RegisterClass_TerrainChangeRecorder();
} // namespace

TerrainChangeRecorder::TerrainChangeRecorder(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

TerrainChangeRecorder::~TerrainChangeRecorder() = default;

void TerrainChangeRecorder::InitializeClass()
{
    // The type given last must match the GetData<int> in RecordFlags.
    Vektu::GameObject::RegisterMessageHandler(ClassID(TerrainChangeRecorder), kTerrainChanged,
                                              RecordFlags, ClassID(int));
}

TerrainData* NewTerrainData(const char* name)
{
    TerrainData* data = static_cast<TerrainData*>(
        Object::Produce(ClassID(TerrainData), 0, kMemBaseObject, kCreateOnMainThread));
    // Reset gives the new object its default values, so it comes before the name and the
    // awakening.
    data->Reset();
    data->SetName(name);
    data->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return data;
}

TerrainChangeRecorder* NewRecordingUser(const char* name)
{
    Vektu::GameObject* gameObject = static_cast<Vektu::GameObject*>(
        Object::Produce(ClassID(GameObject), 0, kMemBaseObject, kCreateOnMainThread));
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The game object is awake and active before the recorder is added to it.
    gameObject->Activate();
    TerrainChangeRecorder* recorder = static_cast<TerrainChangeRecorder*>(
        Object::Produce(ClassID(TerrainChangeRecorder), 0, kMemBaseObject, kCreateOnMainThread));
    gameObject->AddComponent(recorder);
    // The game object is not returned; a test reaches it through the recorder.
    return recorder;
}

std::vector<float> HeightsOf(int side, const std::function<float(int x, int y)>& rule)
{
    // The product is computed as size_t, so a large side does not overflow int. With a side of
    // 129, sample x 2, y 1 lands at index 131.
    std::vector<float> heights(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            heights[size_t(y) * side + x] = rule(x, y);
    return heights;
}

// The mapper's instance ID comes first in made, followed by those of the shaders in the order of
// the texts.
void InstallShaderMap(const std::vector<std::string>& texts, std::vector<int>* made)
{
    ScriptMapper* mapper = NewObject<ScriptMapper>();
    made->push_back(mapper->GetInstanceID());
    // The map is filled by reading it from bytes: the number of entries, then for each one the
    // shader's ID, a zero and the name.
    ByteBuilder entries;
    entries.Int32(int32_t(texts.size()));
    for (const std::string& text : texts)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        made->push_back(shader->GetInstanceID());
        // A shader this device cannot run is still listed, unsupported.
        shader->SetScript(text);
        // The name is known only once the script has been set.
        AppendString(entries.Int32(shader->GetInstanceID()).Int32(0), shader->GetName());
    }
    ReadObject(*mapper, entries.Array());
    // Installed last, when the map is complete.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
}

std::string ReadBuiltinShaderText(const char* file)
{
    // A file that cannot be opened gives an empty text and no error, so a wrong name shows up only
    // in the test that uses it.
    std::ifstream in(GetSourceFolderForTests() + "/Tools/DataBuilder/BuiltinResources/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const float* PropertyValues(const MaterialPropertyBlock* block, const char* name)
{
    if (block == nullptr)
        return nullptr;
    // Names are compared as FastPropertyName values, not as text.
    for (const MaterialPropertyBlock::Property& property : block->GetProperties())
        if (property.name == ShadeForm::FastPropertyName(name))
            return block->GetValues(property);
    return nullptr;
}
