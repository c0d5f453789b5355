// vektu-net-services [--master-server PORT [--redirect HOST:PORT,HOST:PORT] [--message TEXT]]
// [--connection-tester PORT [--nat-type N] [--tester-refuses]] [--facilitator PORT]
// [--proxy PORT [--no-relay-port]] [--lifetime SECONDS]: the
// services asked for on 127.0.0.1 (port 0: a free one), together in one process, until the
// lifetime (300 s by default) ends or SIGTERM comes.
#include "Platform/NetKit/NetClock.h"
#include "Tools/NetServices/ConnectionTesterService.h"
#include "Tools/NetServices/FacilitatorService.h"
#include "Tools/NetServices/MasterServerService.h"
#include "Tools/NetServices/ProxyService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The type that C and C++ let a signal handler write while the interrupted code reads it.
volatile std::sig_atomic_t g_Stop = 0;

void OnTerminate(int)
{
    g_Stop = 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: vektu-net-services [--master-server PORT [--redirect "
                 "HOST:PORT,HOST:PORT] [--message TEXT]] [--connection-tester PORT [--nat-type "
                 "N] [--tester-refuses]] [--facilitator PORT] [--proxy PORT [--no-relay-port]] "
                 "[--lifetime SECONDS]\n");
    // Keeps a bad command line apart from a failed bind, which exits with 1.
    return 2;
}

// Accepts text only if strtol uses all of it: an empty string fails on the first test and "80x" on
// the second. A number too large for long comes back clamped, which the ranges used here refuse.
// The value is written even when the result is false.
bool ParseNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// Splits at the first comma and needs both halves to parse. The first address may already be set
// when the second one fails.
bool ParseRedirect(const std::string& text, MasterServerService::Options& options)
{
    const size_t comma = text.find(',');
    return comma != std::string::npos &&
           options.redirectMaster.SetBinaryAddress(text.substr(0, comma).c_str()) &&
           options.redirectFacilitator.SetBinaryAddress(text.substr(comma + 1).c_str());
}

// Each bool tells main whether to start that service. Options can be filled in without it, so
// "--message hi" alone starts nothing.
struct Settings
{
    bool master = false;
    MasterServerService::Options masterOptions;
    bool tester = false;
    ConnectionTesterService::Options testerOptions;
    bool facilitator = false;
    FacilitatorService::Options facilitatorOptions;
    bool proxy = false;
    ProxyService::Options proxyOptions;
    long lifetime = 300;
};

// False on an unknown option or a bad value.
bool ParseArguments(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // These two take no value, so they are handled before the next argument is consumed as
        // one.
        if (option == "--tester-refuses" || option == "--no-relay-port")
        {
            (option == "--tester-refuses" ? settings.testerOptions.refuses
                                          : settings.proxyOptions.noRelayPort) = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        // Steps over the value, so that the loop's own increment lands on the next option: with
        // "--proxy 0 --lifetime 60" the options are read at 1 and 3.
        const char* value = argv[++i];
        long number = 0;
        // Name and value are tested together, so a bad value matches no branch and ends in the
        // last else: "--proxy 70000" returns false. The range also makes the cast to 16 bits
        // lossless.
        if (option == "--master-server" && ParseNumber(value, 0, 65535, number))
        {
            settings.master = true;
            settings.masterOptions.port = static_cast<uint16_t>(number);
        }
        else if (option == "--redirect" && ParseRedirect(value, settings.masterOptions))
            settings.masterOptions.redirect = true;
        else if (option == "--message")
            settings.masterOptions.message = value;
        else if (option == "--connection-tester" && ParseNumber(value, 0, 65535, number))
        {
            settings.tester = true;
            settings.testerOptions.port = static_cast<uint16_t>(number);
        }
        else if (option == "--facilitator" && ParseNumber(value, 0, 65535, number))
        {
            settings.facilitator = true;
            settings.facilitatorOptions.port = static_cast<uint16_t>(number);
        }
        else if (option == "--proxy" && ParseNumber(value, 0, 65535, number))
        {
            settings.proxy = true;
            settings.proxyOptions.port = static_cast<uint16_t>(number);
        }
        else if (option == "--nat-type" && ParseNumber(value, 0, 255, number))
            settings.testerOptions.natType = static_cast<uint8_t>(number);
        else if (option == "--lifetime" && ParseNumber(value, 1, 86400, number))
            settings.lifetime = number;
        else
            return false;
    }
    // With no service asked for, as in "--lifetime 60" alone, the usage text is shown.
    return settings.master || settings.tester || settings.facilitator || settings.proxy;
}

// A failure names the port that was asked for, as none was bound; a success names the bound one,
// which differs when port 0 was asked for.
bool Announce(bool started, const char* name, uint16_t askedPort, uint16_t port)
{
    if (!started)
    {
        std::fprintf(stderr, "vektu-net-services: cannot bind the %s to 127.0.0.1:%u\n", name,
                     askedPort);
        return false;
    }
    std::printf("%s listening on 127.0.0.1:%u\n", name, port);
    // Output to a pipe is normally held back in a buffer, so without the flush a program waiting
    // for this line might not see it while the services run.
    std::fflush(stdout);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArguments(argc, argv, settings))
        return Usage();
    // Installed before any service starts, so a signal during startup is remembered and ends the
    // loop below on its first test.
    std::signal(SIGTERM, &OnTerminate);
    std::signal(SIGINT, &OnTerminate);
    std::unique_ptr<MasterServerService> master;
    if (settings.master)
    {
        master = std::make_unique<MasterServerService>(settings.masterOptions);
        // Kept as a statement of its own: the order in which arguments are evaluated is not fixed,
        // so inside the call below Port could be read before Start had set it.
        const bool started = master->Start();
        if (!Announce(started, "master server", settings.masterOptions.port, master->Port()))
            return 1;
    }
    std::unique_ptr<ConnectionTesterService> tester;
    if (settings.tester)
    {
        tester = std::make_unique<ConnectionTesterService>(settings.testerOptions);
        const bool started = tester->Start();
        // Returning here also destroys the services started before this one, through their
        // unique_ptrs.
        if (!Announce(started, "connection tester", settings.testerOptions.port, tester->Port()))
            return 1;
    }
    std::unique_ptr<FacilitatorService> facilitator;
    if (settings.facilitator)
    {
        facilitator = std::make_unique<FacilitatorService>(settings.facilitatorOptions);
        const bool started = facilitator->Start();
        if (!Announce(started, "NAT facilitator", settings.facilitatorOptions.port,
                      facilitator->Port()))
            return 1;
    }
    std::unique_ptr<ProxyService> proxy;
    if (settings.proxy)
    {
        proxy = std::make_unique<ProxyService>(settings.proxyOptions);
        const bool started = proxy->Start();
        if (!Announce(started, "proxy", settings.proxyOptions.port, proxy->Port()))
            return 1;
    }
    // The lifetime counts from the moment all services are up, in milliseconds: 300 s become
    // 300000.
    const uint64_t end = NetKit::GetTime() + static_cast<uint64_t>(settings.lifetime) * 1000;
    // The services work on their own threads, so this one only looks for a signal or the end about
    // every 50 ms.
    while (g_Stop == 0 && NetKit::GetTime() < end)
        NetKit::Sleep(50);
    // The services are destroyed in reverse order of their declaration, the proxy first and the
    // master server last.
    return 0;
}
