#pragma once

namespace physicskit
{
// The codes of the kit's error reports.
enum ErrorCode
{
    // A value the kit cannot use: non-finite, out of range, or a description that is not valid.
    kErrorInvalidParameter = 1,
    // A call that does not fit the object's state (stepping twice, releasing what is in use).
    kErrorInvalidOperation = 2,
    kErrorOutOfMemory = 3,
    kErrorInternal = 4,
    // Something the kit accepted but that is probably not what the caller meant.
    kErrorDebugWarning = 206,
};

// Where the kit's messages go. Each names the kit's own source file and line. The kit always
// carries on after a report. Called from every thread that uses the kit.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
    // A broken internal promise of the kit or of its caller.
    virtual void ReportAssertViolation(const char* message, const char* file, int line) = 0;
    // Information without a fault.
    virtual void Print(const char* message) = 0;
};
} // namespace physicskit
