/*
 * Formats a log line into a 512-byte buffer and passes doLog the length really stored, so a longer
 * line arrives cut to 511 characters.
 */
#include "External/Walkmesh/NavContext.h"

#include <cstdarg>
#include <cstdio>

void wmContext::log(wmLogCategory category, const char* format, ...)
{
    if (!m_logEnabled)
        return;
    char message[512];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (written < 0)
        return;
    const int length = written < int(sizeof(message)) ? written : int(sizeof(message)) - 1;
    doLog(category, message, length);
}
