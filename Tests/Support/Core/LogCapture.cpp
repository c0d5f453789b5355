/*
 * Points gConsoleFile at an in-memory stream and gathers log callback messages in a file-wide
 * list. Clear both starts and restarts a capture, so the constructor calls it before registering
 * the callback. Contains searches the console text first, then the messages under the mutex that
 * the callback also takes.
 */
#include "Tests/Support/Core/LogCapture.h"

#include <cstdlib>
#include <mutex>

namespace
{
std::mutex gMessagesMutex;
std::vector<LogCapture::Message> gMessages;

void CaptureCallback(const std::string& message, const std::string& strippedTrace, int logType)
{
    std::lock_guard<std::mutex> lock(gMessagesMutex);
    gMessages.push_back({message, strippedTrace, logType});
}
} // namespace

LogCapture::LogCapture()
    : m_PreviousConsole(gConsoleFile)
    , m_Stream(nullptr)
    , m_Buffer(nullptr)
    , m_Size(0)
{
    Clear();
    RegisterLogCallback(CaptureCallback, true);
}

LogCapture::~LogCapture()
{
    RegisterLogCallback(nullptr, false);
    // The console goes back to its former stream before this one is closed, so later console
    // output does not reach a closed FILE.
    gConsoleFile = m_PreviousConsole;
    fclose(m_Stream);
    free(m_Buffer);
}

std::string LogCapture::Console()
{
    // open_memstream brings the buffer pointer and size up to date only on a flush or close.
    fflush(m_Stream);
    return std::string(m_Buffer != nullptr ? m_Buffer : "", m_Size);
}

const std::vector<LogCapture::Message>& LogCapture::Messages() const
{
    return gMessages;
}

bool LogCapture::Contains(const std::string& text)
{
    if (Console().find(text) != std::string::npos)
        return true;
    std::lock_guard<std::mutex> lock(gMessagesMutex);
    for (const Message& message : gMessages)
        if (message.text.find(text) != std::string::npos)
            return true;
    return false;
}

void LogCapture::Clear()
{
    // Closing comes before freeing, because the stream still uses the buffer until fclose returns.
    if (m_Stream != nullptr)
        fclose(m_Stream);
    free(m_Buffer);
    m_Buffer = nullptr;
    m_Size = 0;
    m_Stream = open_memstream(&m_Buffer, &m_Size);
    gConsoleFile = m_Stream;
    std::lock_guard<std::mutex> lock(gMessagesMutex);
    gMessages.clear();
}
