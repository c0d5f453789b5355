#pragma once

#include "Runtime/Utilities/LogAssert.h"

#include <string>
#include <vector>

// Captures everything written to the console and every message passed to the script log
// callback while it lives; restores the previous console stream afterwards.
class LogCapture
{
public:
    struct Message
    {
        std::string text;
        std::string strippedTrace;
        int logType;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything written to the console so far.
    std::string Console();
    const std::vector<Message>& Messages() const;
    // Whether any console line or callback message contains the text.
    bool Contains(const std::string& text);
    void Clear();

private:
    FILE* m_PreviousConsole;
    FILE* m_Stream;
    char* m_Buffer;
    size_t m_Size;
};
