/*
 * Keeps the test's shader names by instance ID, writes all of them out as serialized bytes on each
 * call, and reads those bytes into the script mapper, so earlier names remain listed when another
 * is added.
 */
#include "Tests/Support/Runtime/ShaderNameMapForTests.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Shader.h"

#include <map>

namespace
{
std::map<int, std::string>& MappedShaderNames()
{
    static std::map<int, std::string> names;
    return names;
}

void AppendInt32(dynamic_array<unsigned char>& bytes, int32_t value)
{
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(value));
}
} // namespace

void MapShaderNameForTests(Shader& shader, const std::string& name)
{
    if (GetScriptMapperPtr() == nullptr)
        SetManagerPtrInContext(ManagerContext::kScriptMapper, CreateManager(ClassID(ScriptMapper)));
    // Mapping the same shader again replaces its name, while two shaders may share one name.
    MappedShaderNames()[shader.GetInstanceID()] = name;
    dynamic_array<unsigned char> bytes;
    AppendInt32(bytes, static_cast<int32_t>(MappedShaderNames().size()));
    for (const std::pair<const int, std::string>& entry : MappedShaderNames())
    {
        AppendInt32(bytes, entry.first);
        AppendInt32(bytes, 0);
        AppendInt32(bytes, static_cast<int32_t>(entry.second.size()));
        const unsigned char* text = reinterpret_cast<const unsigned char*>(entry.second.data());
        bytes.insert(bytes.end(), text, text + entry.second.size());
        // Pads each name with zeros to a multiple of 4 bytes: a length of 5 gets 3, and a length
        // of 8 gets none thanks to the outer modulo.
        bytes.resize_initialized(bytes.size() + (4 - entry.second.size() % 4) % 4, 0);
    }
    ReadObjectFromVector(&GetScriptMapper(), bytes);
}
