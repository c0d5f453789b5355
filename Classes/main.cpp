#include "Classes/AppController.h"
#include "Libraries/RegisterMonoModules.h"
#include "Platform/Shell/Application.h"
#include "Platform/Shell/ShellClock.h"
#include "Platform/Shell/TouchScript.h"
#include "PlatformDependent/zIzedoRadiru/Gyroscope.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Constant data of the executable: its address shows that the section is mapped.
const char kConstantDataMarker[] = "vektu";

// VEKTU_QUIT_AFTER_FRAMES: a positive frame count after which the player quits; anything else
// (unset, empty, not a number, 0 or negative) runs until the application terminates.
int QuitAfterFramesFromEnvironment()
{
    const char* text = std::getenv("VEKTU_QUIT_AFTER_FRAMES");
    if (text == nullptr || *text == '\0')
        return 0;
    char* end = nullptr;
    errno = 0;
    const long frames = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || frames <= 0 || frames > INT_MAX)
    {
        std::fprintf(stderr,
                     "Ignoring VEKTU_QUIT_AFTER_FRAMES=\"%s\": not a positive frame count\n", text);
        return 0;
    }
    return static_cast<int>(frames);
}

// VEKTU_TOUCH_SCRIPT: a file of scripted touches for headless runs; unset or empty plays none.
// False, with the error printed, when the file cannot be read or a line is malformed.
bool TouchScriptFromEnvironment(std::vector<shell::ScriptedTouch>* touches)
{
    const char* path = std::getenv("VEKTU_TOUCH_SCRIPT");
    if (path == nullptr || *path == '\0')
        return true;
    std::string error;
    if (shell::ReadTouchScript(path, touches, &error))
        return true;
    std::fprintf(stderr, "VEKTU_TOUCH_SCRIPT: %s\n", error.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    VektuParseCommandLine(argc, argv);
    std::vector<shell::ScriptedTouch> touches;
    if (!TouchScriptFromEnvironment(&touches))
        return 1;
    gEnableGyroscope = false;
    RegisterMonoModules();
    std::fprintf(stderr, "-> registered mono modules %p\n",
                 static_cast<const void*>(kConstantDataMarker));

    shell::SystemShellClock clock;
    shell::Application application(clock, shell::Application::GetDefaultOptions());
    AppController controller(QuitAfterFramesFromEnvironment(), std::move(touches));
    const int status = application.Run(controller);
    return status != 0 ? status : controller.GetTouchScriptStatus();
}
