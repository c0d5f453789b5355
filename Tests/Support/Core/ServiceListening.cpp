#include "Tests/Support/Core/ServiceListening.h"

#include "Tests/Support/Core/ToolProcess.h"

#include <gtest/gtest.h>

#include <regex>

// Waits up to five seconds for one line and matches it as a whole. The service name becomes part
// of the pattern, so regex characters in it would act as such.
std::string ServiceListeningAt(ToolProcess& services, const std::string& service)
{
    const std::string line = services.ReadLine(5000);
    std::smatch listening;
    if (!std::regex_match(line, listening,
                          std::regex(service + " listening on (127\\.0\\.0\\.1:[0-9]+)")))
    {
        ADD_FAILURE() << service << ": " << line;
        return std::string();
    }
    return listening[1].str();
}
