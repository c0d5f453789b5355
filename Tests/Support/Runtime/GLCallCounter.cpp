/*
 * Counts the OpenGL ES calls a program makes while a GLCallCounter exists. Macro lists of the
 * functions generate the enum, the name table and a linker wrapper for each function; a wrapper
 * records its enum value and then calls the real function. Record adds to the counter in
 * sActiveCounter, which the constructor sets and the destructor hands back to the previous one.
 */
#include "Tests/Support/Runtime/GLCallCounter.h"

#include "Platform/Shell/GLESExtensionFunctions.h"
#include "Tests/Support/Runtime/GLEntryPoints.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
#define VEKTU_CORE_ID(result, name, parameters, arguments)            kGLEntry_##name,
#define VEKTU_EXTENSION_ID(type, name, result, parameters, arguments) kGLEntry_##name,
enum GLEntryPoint
{
    // Each function expands to an enumerator with a trailing comma, so the final name gets the
    // number of functions.
    VEKTU_GLES_CORE_FUNCTIONS(VEKTU_CORE_ID)
    VEKTU_GLES_EXTENSION_FUNCTIONS(VEKTU_EXTENSION_ID) kGLEntryPointCount
};
#undef VEKTU_CORE_ID
#undef VEKTU_EXTENSION_ID

#define VEKTU_CORE_NAME(result, name, parameters, arguments)            #name,
#define VEKTU_EXTENSION_NAME(type, name, result, parameters, arguments) #name,
// Built from the same lists in the same order as the enum, so an enumerator is also the index of
// its name. A change of order has to reach both.
const char* const kEntryPointNames[kGLEntryPointCount] = {VEKTU_GLES_CORE_FUNCTIONS(
    VEKTU_CORE_NAME) VEKTU_GLES_EXTENSION_FUNCTIONS(VEKTU_EXTENSION_NAME)};
#undef VEKTU_CORE_NAME
#undef VEKTU_EXTENSION_NAME

GLCallCounter* sActiveCounter = nullptr;

int FindEntryPoint(const char* name)
{
    for (int entryPoint = 0; entryPoint < kGLEntryPointCount; ++entryPoint)
    {
        if (std::strcmp(kEntryPointNames[entryPoint], name) == 0)
            return entryPoint;
    }
    return -1;
}
} // namespace

// The linker sends every call of a wrapped GL function here (--wrap): count it, then call the
// driver's function (or the shell's forwarder of an extension function).
extern "C"
{
    // Named by the test programs' link options, so that the wrappers are always linked.
    int VektuGLCallCounterAnchor = 0;

// With --wrap=name the linker sends calls of name to __wrap_name and resolves __real_name to the
// original. The call is recorded before the real function runs.
#define VEKTU_CORE_WRAPPER(result, name, parameters, arguments)                                    \
    result __real_##name parameters;                                                               \
    result __wrap_##name parameters                                                                \
    {                                                                                              \
        GLCallCounter::Record(kGLEntry_##name);                                                    \
        return __real_##name arguments;                                                            \
    }
// The extension list gives its fields in another order, with a type in front, so this only
// rearranges them for the core wrapper.
#define VEKTU_EXTENSION_WRAPPER(type, name, result, parameters, arguments)                         \
    VEKTU_CORE_WRAPPER(result, name, parameters, arguments)
    VEKTU_GLES_CORE_FUNCTIONS(VEKTU_CORE_WRAPPER)
    VEKTU_GLES_EXTENSION_FUNCTIONS(VEKTU_EXTENSION_WRAPPER)
#undef VEKTU_CORE_WRAPPER
#undef VEKTU_EXTENSION_WRAPPER
}

GLCallCounter::GLCallCounter()
    : m_Counts(kGLEntryPointCount, 0)
    , m_Outer(sActiveCounter)
{
    // Counters nest: the inner one takes over, and the outer one does not see the calls made
    // meanwhile.
    sActiveCounter = this;
}

GLCallCounter::~GLCallCounter()
{
    // Correct only when counters end in the reverse order of their creation, as scoped objects do.
    sActiveCounter = m_Outer;
}

int GLCallCounter::Count(const char* name) const
{
    const int entryPoint = FindEntryPoint(name);
    if (entryPoint < 0)
    {
        // A misspelt name fails the test instead of passing as a count of zero.
        ADD_FAILURE() << name << " is no GL entry point";
        return 0;
    }
    return m_Counts[entryPoint];
}

int GLCallCounter::Total() const
{
    // The log has one entry for each recorded call, so its size equals the sum of the counts.
    return static_cast<int>(m_Calls.size());
}

std::string GLCallCounter::Summary() const
{
    std::string summary;
    // Lists functions in table order, not call order, and leaves out those not called; two draws
    // read as "glDrawArrays x2".
    for (int entryPoint = 0; entryPoint < kGLEntryPointCount; ++entryPoint)
    {
        if (m_Counts[entryPoint] == 0)
            continue;
        if (!summary.empty())
            summary += ", ";
        summary +=
            std::string(kEntryPointNames[entryPoint]) + " x" + std::to_string(m_Counts[entryPoint]);
    }
    return summary.empty() ? "no GL calls" : summary;
}

void GLCallCounter::Reset()
{
    m_Counts.assign(kGLEntryPointCount, 0);
    m_Calls.clear();
}

void GLCallCounter::Record(int entryPoint)
{
    // Without a counter the wrappers still forward their calls and nothing is recorded.
    if (sActiveCounter == nullptr)
        return;
    ++sActiveCounter->m_Counts[entryPoint];
    sActiveCounter->m_Calls.push_back(kEntryPointNames[entryPoint]);
}
