// vektu-push-notify FILE: drops a push payload into the local push service's folder, written
// whole under a new name so that the player never reads half a file.
#include "Platform/System/AtomicFile.h"
#include "Platform/System/Folders.h"
#include "Runtime/File/File.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vektu-push-notify FILE\n");
        return 2;
    }
    std::string payload;
    if (!ReadStringFromFile(&payload, argv[1]))
    {
        std::fprintf(stderr, "vektu-push-notify: cannot read %s\n", argv[1]);
        return 1;
    }
    // Names sort in the order of dropping: the folder is delivered in name order.
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    char name[64];
    std::snprintf(name, sizeof(name), "%020lld-%d.json", micros, static_cast<int>(getpid()));
    const std::string path = platform::GetUserDataFolder() + "/Social/Push/" + name;
    if (!platform::WriteFileAtomically(path, payload))
        return 1;
    std::printf("%s\n", path.c_str());
    return 0;
}
