// Native side of VektuTests.Engine.ConsoleCapture.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

namespace
{
// Ties the managed console capture probe to the shared begin and end functions. The macros define
// the registrars, the array gathers them, and the unit hands the array to an object constructed at
// static initialisation.
VEKTU_TEST_PROBE_REGISTRAR(Engine, ConsoleCapture, Begin, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Engine, ConsoleCapture, End, EndManagedConsoleCapture)

const InternalCallRegistrar kConsoleCaptureProbesRegistrars[] = {
    Register_VektuTests_Engine_ConsoleCapture_Begin,
    Register_VektuTests_Engine_ConsoleCapture_End,
};
const BindingUnit kConsoleCaptureUnit = {"ConsoleCaptureProbes", kConsoleCaptureProbesRegistrars,
                                         std::size(kConsoleCaptureProbesRegistrars)};
const ManagedTestBindingUnit gConsoleCapture(kConsoleCaptureUnit);
} // namespace
