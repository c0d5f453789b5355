#pragma once

#include "Platform/PhysicsKit/MessageSink.h"

namespace physicskit
{
// The kit's own reports, formatted printf-style and passed to a sink with the reporting file and
// line. A null sink drops them.
namespace kitmessages
{
// The running SDK's sink: where reports go that have no object of their own to name one.
void Install(MessageSink* sink);
MessageSink* GetInstalled();

enum Kind
{
    kKindError,
    kKindAssertViolation,
    kKindPrint,
};

// The code is that of an error; file and line are not passed on with a print.
void Send(MessageSink* sink, Kind kind, int code, const char* file, int line, const char* format,
          ...) __attribute__((format(printf, 6, 7)));
} // namespace kitmessages
} // namespace physicskit

#define KIT_ERROR(sink, code, ...)                                                                 \
    ::physicskit::kitmessages::Send((sink), ::physicskit::kitmessages::kKindError, (code),         \
                                    __FILE__, __LINE__, __VA_ARGS__)
#define KIT_ASSERT_VIOLATION(sink, ...)                                                            \
    ::physicskit::kitmessages::Send((sink), ::physicskit::kitmessages::kKindAssertViolation, 0,    \
                                    __FILE__, __LINE__, __VA_ARGS__)
#define KIT_PRINT(sink, ...)                                                                       \
    ::physicskit::kitmessages::Send((sink), ::physicskit::kitmessages::kKindPrint, 0, __FILE__,    \
                                    __LINE__, __VA_ARGS__)
