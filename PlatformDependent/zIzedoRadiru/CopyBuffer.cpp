/*
 * Keeps the text in a function-local static, built at first use rather than at start-up.
 */
#include "PlatformDependent/zIzedoRadiru/CopyBuffer.h"

namespace
{
std::string& CopyBuffer()
{
    static std::string buffer;
    return buffer;
}
} // namespace

std::string GetCopyBuffer()
{
    return CopyBuffer();
}

void SetCopyBuffer(const std::string& text)
{
    CopyBuffer() = text;
}
