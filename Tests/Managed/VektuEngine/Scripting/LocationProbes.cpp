// Native side of VektuTests.Engine.LocationProbe.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/StackTraceLocation.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

namespace
{
// Lets a managed test run the engine's stack trace parser on a trace text and check what it found.
// The line number is the return value and the path goes out through the pointer, which is written
// on every call and so must not be null.
int ExceptionLine(MonoString* stackTrace, MonoString** path)
{
    // If the parser sets no line, the caller receives -1.
    int line = -1;
    std::string foundPath;
    ExceptionToLineAndPath(MonoStringToCpp(stackTrace), line, foundPath);
    *path = MonoStringNew(foundPath);
    return line;
}

void Register_VektuTests_Engine_LocationProbe_ExceptionLine()
{
    RegisterInternalCall("VektuTests.Engine.LocationProbe::ExceptionLine", ExceptionLine);
}

const InternalCallRegistrar kLocationProbesRegistrars[] = {
    Register_VektuTests_Engine_LocationProbe_ExceptionLine,
};
const BindingUnit kLocationProbeUnit = {"LocationProbes", kLocationProbesRegistrars,
                                        std::size(kLocationProbesRegistrars)};
const ManagedTestBindingUnit gLocationProbes(kLocationProbeUnit);
} // namespace
