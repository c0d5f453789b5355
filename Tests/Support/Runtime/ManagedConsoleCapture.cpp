/*
 * Keeps one log capture alive in a global between the begin and end calls, so that a managed test
 * can bracket a stretch of logging.
 */
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"

#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"

#include <memory>
#include <string>

namespace
{
std::unique_ptr<LogCapture> gConsole;
} // namespace

void BeginManagedConsoleCapture()
{
    gConsole = std::make_unique<LogCapture>();
}

MonoString* EndManagedConsoleCapture()
{
    // Copied out first, because the reset below destroys the capture.
    const std::string console = gConsole != nullptr ? gConsole->Console() : "";
    gConsole.reset();
    return MonoStringNew(console);
}
