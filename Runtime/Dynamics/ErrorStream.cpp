/*
 * Forwards the physics kit's messages to the engine log, with a different severity for errors,
 * assertions and prints.
 */
#include "Runtime/Dynamics/ErrorStream.h"

#include "Runtime/Utilities/LogAssert.h"

void ErrorStream::ReportError(int code, const char* message, const char* file, int line)
{
    if (code == physicskit::kErrorDebugWarning)
        return;
    DebugStringToFile(message, 0, file, line, kError);
}

void ErrorStream::ReportAssertViolation(const char* message, const char* file, int line)
{
    DebugStringToFile(message, 0, file, line, kAssert);
}

void ErrorStream::Print(const char* message)
{
    // A print carries no source position, so the one of this call is logged.
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLog);
}
