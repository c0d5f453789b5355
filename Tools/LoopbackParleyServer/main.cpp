// vektu-parley-server: the loopback realtime server as a program, for LAN play, the demo and
// tests that run it as its own process. It stops by itself after its lifetime, or on SIGTERM or
// SIGINT, and says what it served.

#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const int kDefaultLifetime = 600;
const int kLongestLifetime = 3600;

// A signal handler may write a volatile sig_atomic_t, and volatile makes the loop in main read it
// again on each pass.
volatile std::sig_atomic_t g_StopRequested = 0;

// Just sets the flag, because printing or stopping the server is not async-signal-safe. The loop
// in main sees the flag and does the stopping.
void RequestStop(int)
{
    g_StopRequested = 1;
}

struct Arguments
{
    LoopbackParleyServerOptions options;
    int lifetime = kDefaultLifetime;
};

// The whole text must be a number: "50x" leaves end at the x and "" leaves end at the start, and
// both are refused. strtol saturates on overflow, so a huge number still fails the range check. On
// failure *value keeps its old content.
bool ParseNumber(const char* text, int lowest, int highest, int* value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < lowest || number > highest)
        return false;
    *value = static_cast<int>(number);
    return true;
}

// Options come as name and value pairs, so i moves twice per pass and a trailing name without a
// value fails. A repeated option keeps its last value. On false, arguments may be partly filled.
bool ParseArguments(int argc, char** argv, Arguments* arguments)
{
    arguments->options.masterPort = 5055;
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        bool parsed = true;
        if (name == "--address")
            arguments->options.address = value;
        else if (name == "--port")
            parsed = ParseNumber(value, 0, 65535, &arguments->options.masterPort);
        else if (name == "--game-port")
            parsed = ParseNumber(value, 0, 65535, &arguments->options.gamePort);
        else if (name == "--lifetime")
            parsed = ParseNumber(value, 1, kLongestLifetime, &arguments->lifetime);
        else
            parsed = false;
        if (!parsed)
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!ParseArguments(argc, argv, &arguments))
    {
        fprintf(stderr, "usage: vektu-parley-server [--address 127.0.0.1] [--port 5055|0] "
                        "[--game-port P|0] [--lifetime SECONDS (1 to 3600, default 600)]\n");
        return 2;
    }
    // Installed before the server is built, so a signal during start-up sets the flag and the loop
    // below ends at its first check.
    signal(SIGTERM, RequestStop);
    signal(SIGINT, RequestStop);
    // The steady clock keeps the lifetime right when the system time is changed. Start-up time
    // counts towards it.
    const auto start = std::chrono::steady_clock::now();
    LoopbackParleyServer server(arguments.options);
    if (!server.IsRunning())
    {
        fprintf(stderr,
                "vektu-parley-server: cannot listen on %s (an address of this machine, "
                "with free ports)\n",
                arguments.options.address.c_str());
        return 1;
    }
    printf("vektu-parley-server: master %s, game %s, http %s:%d, lifetime %d s\n",
           server.GetAddress(ParleyRole::Master).c_str(),
           server.GetAddress(ParleyRole::Game).c_str(), arguments.options.address.c_str(),
           server.GetHttpPort(), arguments.lifetime);
    // Output to a pipe is buffered, so without the flush a parent process would not see the
    // addresses while the server runs.
    fflush(stdout);
    const auto end = start + std::chrono::seconds(arguments.lifetime);
    while (!g_StopRequested && std::chrono::steady_clock::now() < end)
    {
        // Sleeps 50 ms between checks. A signal cuts the sleep short, and one landing just before
        // it waits for about one pause.
        timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    server.Stop();
    const LoopbackParleyServerCounters counters = server.GetCounters();
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count());
    printf(
        "vektu-parley-server: stopped after %ld s: %d connections, %d rooms, %lld events raised\n",
        seconds, counters.connections, counters.rooms,
        static_cast<long long>(counters.eventsRaised));
    fflush(stdout);
    return 0;
}
