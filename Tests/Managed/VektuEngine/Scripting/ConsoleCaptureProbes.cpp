// Native side of VektuTests.Engine.ConsoleCapture.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <memory>

namespace
{
std::unique_ptr<LogCapture> gCapture;

void Begin()
{
    gCapture = std::make_unique<LogCapture>();
}

MonoString* End()
{
    const std::string console = gCapture != nullptr ? gCapture->Console() : "";
    gCapture.reset();
    return MonoStringNew(console);
}

void Register_VektuTests_Engine_ConsoleCapture_Begin()
{
    RegisterInternalCall("VektuTests.Engine.ConsoleCapture::Begin", Begin);
}

void Register_VektuTests_Engine_ConsoleCapture_End()
{
    RegisterInternalCall("VektuTests.Engine.ConsoleCapture::End", End);
}

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Engine_ConsoleCapture_Begin,
    Register_VektuTests_Engine_ConsoleCapture_End,
};
const BindingUnit kConsoleCaptureUnit = {"ConsoleCaptureProbes", kRegistrars,
                                         std::size(kRegistrars)};
const ManagedTestBindingUnit gConsoleCapture(kConsoleCaptureUnit);
} // namespace
