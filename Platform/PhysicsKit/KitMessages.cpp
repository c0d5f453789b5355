/*
 * Formats printf-style reports in a buffer on the stack and passes them to the sink method for
 * their kind. The installed sink is an atomic pointer shared by the process; Send does not consult
 * it, so callers name their sink.
 */
#include "Platform/PhysicsKit/KitMessages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace physicskit
{
namespace
{
std::atomic<MessageSink*> gInstalledSink{nullptr};

// Long enough for every message the kit writes; longer ones are cut.
const size_t kMessageCapacity = 512;
} // namespace

void kitmessages::Install(MessageSink* sink)
{
    gInstalledSink.store(sink);
}

MessageSink* kitmessages::GetInstalled()
{
    return gInstalledSink.load();
}

void kitmessages::Send(MessageSink* sink, Kind kind, int code, const char* file, int line,
                       const char* format, ...)
{
    if (sink == nullptr)
        return;
    char message[kMessageCapacity];
    va_list arguments;
    va_start(arguments, format);
    // Cuts the text at 511 characters and still ends it with a null.
    vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    switch (kind)
    {
    case kKindError:
        sink->ReportError(code, message, file, line);
        break;
    case kKindAssertViolation:
        sink->ReportAssertViolation(message, file, line);
        break;
    case kKindPrint:
        sink->Print(message);
        break;
    }
}
} // namespace physicskit
