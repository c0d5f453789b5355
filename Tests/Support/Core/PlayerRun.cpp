#include "Tests/Support/Core/PlayerRun.h"

#include "Tests/Support/Core/ScopedEnvironment.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const int kPlayerRunTimeLimitSeconds = 120;
} // namespace

PlayerRun RunPlayerForTests(const std::string& bundleFolder, const char* quitAfterFrames)
{
    ScopedEnvironment headless("VEKTU_HEADLESS", "1");
    ScopedEnvironment bundle("VEKTU_APP_FOLDER", bundleFolder);
    ScopedEnvironment frames("VEKTU_QUIT_AFTER_FRAMES", quitAfterFrames);
    // A player that does not end by itself is stopped (status 124) rather than hanging the run.
    const std::string command = "timeout " + std::to_string(kPlayerRunTimeLimitSeconds) + " '" +
                                GetBuildFolderForTests() + "/bin/vektu-player' 2>&1";
    PlayerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

testing::AssertionResult PrintedInOrder(const std::string& output,
                                        const std::vector<std::string>& lines)
{
    size_t position = 0;
    for (const std::string& line : lines)
    {
        const size_t found = output.find(line, position);
        if (found == std::string::npos)
            return testing::AssertionFailure() << "missing (in this order) \"" << line << "\" in:\n"
                                               << output;
        position = found + line.size();
    }
    return testing::AssertionSuccess();
}
