#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

// The physics kit's messages as engine log lines: errors with the kit's file and line (its debug
// warnings, code 206, are dropped), assertion reports as assertions, prints as plain log lines.
class ErrorStream : public physicskit::MessageSink
{
public:
    void ReportError(int code, const char* message, const char* file, int line) override;
    void ReportAssertViolation(const char* message, const char* file, int line) override;
    void Print(const char* message) override;
};
