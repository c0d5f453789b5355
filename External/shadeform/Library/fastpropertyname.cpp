/*
 * Interns shader property names as integers and turns the integers back into names. Init consults
 * one map first; a name missing there goes to InternNewName, which tries the device's built-in
 * look-ups before taking the next free index. One lock covers the map, the counter and the set-up
 * of the look-ups.
 */
#include "External/shadeform/Library/fastpropertyname.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Threads/Mutex.h"

#include <map>
#include <memory>
#include <string>

namespace ShadeForm
{
namespace
{
// std::less<> lets find compare a const char* with the keys directly, without building a
// std::string.
typedef std::map<std::string, int, std::less<>> FastPropertyMap;

// Guards the table, the next free index and the first-use set-up of the built-in look-ups.
Mutex& GetFastPropertyMutex()
{
    static Mutex mutex;
    return mutex;
}

std::unique_ptr<FastPropertyMap> gFastPropertyMap;
int gFastPropertyFreeIndex = 0;

// Call with the mutex held, as the counter is a plain int. A built-in vector at table index 5
// becomes 0x40000005.
int InternNewName(const char* name)
{
    int builtin = 0;
    if (IsVectorBuiltinParam(name, &builtin))
        return builtin | FastPropertyName::kBuiltinVectorMask;
    if (IsMatrixBuiltinParam(name, &builtin))
        return builtin | FastPropertyName::kBuiltinMatrixMask;
    if (IsTexEnvBuiltinParam(name, &builtin))
        return builtin | FastPropertyName::kBuiltinTexEnvMask;
    return gFastPropertyFreeIndex++;
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    index = -1;
    if (name == nullptr)
        return;
    Mutex::AutoLock lock(GetFastPropertyMutex());
    if (gFastPropertyMap == nullptr)
    {
        InitializeBuiltinShaderParamNames();
        gFastPropertyMap = std::make_unique<FastPropertyMap>();
    }
    auto found = gFastPropertyMap->find(name);
    if (found == gFastPropertyMap->end())
        found = gFastPropertyMap->emplace(name, InternNewName(name)).first;
    index = found->second;
}

const char* FastPropertyName::GetName() const
{
    static const char* const kNotInitialised = "<noninit>";
    if (index == -1)
        return kNotInitialised;
    const char* builtinName = nullptr;
    if (IsBuiltinVector())
        builtinName = GetBuiltinVectorParamName(BuiltinIndex());
    else if (IsBuiltinMatrix())
        builtinName = GetBuiltinMatrixParamName(BuiltinIndex());
    else if (IsBuiltinTexEnv())
        builtinName = GetBuiltinTexEnvParamName(BuiltinIndex());
    else
    {
        Mutex::AutoLock lock(GetFastPropertyMutex());
        if (gFastPropertyMap != nullptr)
        {
            for (const auto& entry : *gFastPropertyMap)
            {
                // The pointer leads into the map's own key, which later insertions do not move; it
                // lasts until CleanupFastPropertyNames.
                if (entry.second == index)
                    return entry.first.c_str();
            }
        }
    }
    return builtinName != nullptr ? builtinName : kNotInitialised;
}

void CleanupFastPropertyNames()
{
    Mutex::AutoLock lock(GetFastPropertyMutex());
    // The null map is what makes the next Init set up the built-in look-ups again.
    gFastPropertyMap.reset();
    CleanupBuiltinShaderParamNames();
}
} // namespace ShadeForm
