// vektu-net-services --master-server PORT [--redirect HOST:PORT,HOST:PORT] [--message TEXT]
// [--lifetime SECONDS]: a master server on 127.0.0.1 (port 0: a free one) until the lifetime
// (300 s by default) ends or SIGTERM comes.
#include "Platform/NetKit/NetClock.h"
#include "Tools/NetServices/MasterServerService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
volatile std::sig_atomic_t g_Stop = 0;

void OnTerminate(int)
{
    g_Stop = 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: vektu-net-services --master-server PORT [--redirect "
                         "HOST:PORT,HOST:PORT] [--message TEXT] [--lifetime SECONDS]\n");
    return 2;
}

bool ParseNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

bool ParseRedirect(const std::string& text, MasterServerService::Options& options)
{
    const size_t comma = text.find(',');
    return comma != std::string::npos &&
           options.redirectMaster.SetBinaryAddress(text.substr(0, comma).c_str()) &&
           options.redirectFacilitator.SetBinaryAddress(text.substr(comma + 1).c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MasterServerService::Options options;
    bool master = false;
    long lifetime = 300;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        long number = 0;
        if (option == "--master-server" && ParseNumber(value, 0, 65535, number))
        {
            master = true;
            options.port = static_cast<uint16_t>(number);
        }
        else if (option == "--redirect" && ParseRedirect(value, options))
            options.redirect = true;
        else if (option == "--message")
            options.message = value;
        else if (option == "--lifetime" && ParseNumber(value, 1, 86400, number))
            lifetime = number;
        else
            return Usage();
    }
    if (!master)
        return Usage();
    std::signal(SIGTERM, &OnTerminate);
    std::signal(SIGINT, &OnTerminate);
    MasterServerService service(options);
    if (!service.Start())
    {
        std::fprintf(stderr, "vektu-net-services: cannot bind 127.0.0.1:%u\n", options.port);
        return 1;
    }
    std::printf("master server listening on 127.0.0.1:%u\n", service.Port());
    std::fflush(stdout);
    const uint64_t end = NetKit::GetTime() + static_cast<uint64_t>(lifetime) * 1000;
    while (g_Stop == 0 && NetKit::GetTime() < end)
        NetKit::Sleep(50);
    service.Stop();
    return 0;
}
