// vektu-game-web-service: the game's web service as a program answering from fixtures on
// loopback, for the game and its tests. It stops by itself after its lifetime, on SIGTERM or
// SIGINT, or when its standard input (a pipe from the parent) closes, so it never outlives the
// process that started it.

#include "Tools/GameWebService/GameWebService.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kName[] = "vektu-game-web-service";
const int kDefaultLifetime = 600;
const int kLongestLifetime = 24 * 3600;

volatile std::sig_atomic_t g_StopRequested = 0;

// Little is allowed inside a signal handler, so this only sets the flag; the loop in main notices
// it and does the stopping.
void RequestStop(int)
{
    g_StopRequested = 1;
}

struct Arguments
{
    std::string fixtures;
    GameWebServiceOptions options;
    int lifetime = kDefaultLifetime;
};

// Accepts a number only when it fills the whole text and lies within the bounds, and leaves the
// value alone otherwise. "80x" fails on the leftover x and an empty text on having no digits. The
// bounds are checked on the long, before the cast could cut it down to an int.
bool ParseNumber(const char* text, int lowest, int highest, int* value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < lowest || number > highest)
        return false;
    *value = static_cast<int>(number);
    return true;
}

// Splits at the first '=', so "A=b=c" sets A to "b=c" and "A=" sets it to an empty text; a
// repeated name keeps the last value. The name "base" is refused because the service supplies its
// own base address.
bool ParseSetting(const std::string& text, std::map<std::string, std::string>* values)
{
    const size_t equals = text.find('=');
    if (equals == 0 || equals == std::string::npos || text.substr(0, equals) == "base")
        return false;
    (*values)[text.substr(0, equals)] = text.substr(equals + 1);
    return true;
}

bool IsFolderOrUnset(const std::string& path)
{
    struct stat status = {};
    return path.empty() || (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
}

bool ParseArguments(int argc, char** argv, Arguments* arguments)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        // Options come in pairs of name and value, so a name left alone at the end fails.
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        bool parsed = true;
        if (name == "--fixtures")
            arguments->fixtures = value;
        else if (name == "--maps")
            arguments->options.mapsFolder = value;
        else if (name == "--uploads")
            arguments->options.uploadsFolder = value;
        else if (name == "--port")
            parsed = ParseNumber(value, 0, 65535, &arguments->options.port);
        else if (name == "--lifetime")
            parsed = ParseNumber(value, 1, kLongestLifetime, &arguments->lifetime);
        else if (name == "--set")
            parsed = ParseSetting(value, &arguments->options.values);
        else
            parsed = false;
        if (!parsed)
            return false;
    }
    return !arguments->fixtures.empty() && IsFolderOrUnset(arguments->options.mapsFolder) &&
           IsFolderOrUnset(arguments->options.uploadsFolder);
}

// Only a pipe or a socket tells of its parent's end; a terminal or /dev/null does not.
bool WatchesStandardInput()
{
    struct stat status = {};
    return fstat(STDIN_FILENO, &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// Checks without waiting, as the poll has a zero timeout; no news or a failed poll counts as still
// open. When poll reports something, the read tells data from the end: bytes are taken and thrown
// away, while 0 or an error means closed. Without that read, waiting input would hide a later end.
bool StandardInputClosed()
{
    pollfd watch = {STDIN_FILENO, POLLIN, 0};
    if (poll(&watch, 1, 0) <= 0)
        return false;
    char buffer[256];
    return read(STDIN_FILENO, buffer, sizeof(buffer)) <= 0;
}

void PrintLine(const std::string& line)
{
    static std::mutex s_Mutex;
    std::lock_guard<std::mutex> lock(s_Mutex);
    printf("%s: %s\n", kName, line.c_str());
    // Standard output is usually fully buffered on a pipe, so without the flush a parent waiting
    // for the "listening on" line could wait until the program ends.
    fflush(stdout);
}

int HashPassword(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    printf("%s#%s\n", argv[2], HashGameWebPassword(argv[2], argv[3]).c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Checked before ParseArguments, which would refuse the name as an unknown option.
    if (argc > 1 && std::string(argv[1]) == "--hash-password")
        return HashPassword(argc, argv);
    Arguments arguments;
    if (!ParseArguments(argc, argv, &arguments))
    {
        fprintf(stderr,
                "usage: %s --fixtures DIR [--maps DIR] [--port N|0] [--lifetime SECONDS (1 to "
                "86400, default 600)] [--uploads DIR] [--set NAME=VALUE]...\n"
                "       %s --hash-password SALT PASSWORD\n",
                kName, kName);
        return 2;
    }
    std::string error;
    if (!LoadGameWebFixtures(arguments.fixtures, &arguments.options.fixtures, &error))
    {
        // The error text starts with the file's name, so the folder in front makes it a full path.
        PrintLine(arguments.fixtures + "/" + error);
        return 1;
    }
    signal(SIGTERM, RequestStop);
    signal(SIGINT, RequestStop);
    const bool watchInput = WatchesStandardInput();
    const auto start = std::chrono::steady_clock::now();
    // Declared before the service and so destroyed after it, since the callback holds a reference
    // to it. It is atomic because the callback runs on connection threads.
    std::atomic<long> requests{0};
    arguments.options.onRequest = [&requests](const std::string& line)
    {
        ++requests;
        PrintLine(line);
    };
    GameWebService service(arguments.options);
    if (!service.IsRunning())
    {
        PrintLine("cannot listen on 127.0.0.1 port " + std::to_string(arguments.options.port));
        return 1;
    }
    // With port 0 this line is where the parent learns which port was chosen.
    PrintLine("listening on " + service.GetBaseURL());
    const auto end = start + std::chrono::seconds(arguments.lifetime);
    // The three reasons to stop are checked about every 50 ms, which bounds how late a stop is
    // noticed. Standard input is read only when it is a pipe or socket; /dev/null would otherwise
    // look closed at once.
    while (!g_StopRequested && std::chrono::steady_clock::now() < end &&
           !(watchInput && StandardInputClosed()))
    {
        timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    service.Stop();
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count());
    PrintLine("stopped after " + std::to_string(seconds) + " s, " +
              std::to_string(requests.load()) + " requests");
    return 0;
}
