/*
 * Gathers the machine's names from uname and its model and identifier from small system files. The
 * file lookups go through ReadFirstLine and try their paths in order, taking the first acceptable
 * text. Failures show up as empty strings, not as errors.
 */
#include "Platform/System/SystemIdentity.h"

#include "Runtime/File/File.h"

#include <cctype>
#include <sys/utsname.h>

namespace platform
{
namespace
{
const size_t kMachineIdDigits = 32;

// The file's first line without trailing white space and zero bytes; empty when unreadable.
std::string ReadFirstLine(const char* path)
{
    std::string text;
    if (!ReadStringFromFile(&text, path))
        return std::string();
    const size_t end = text.find('\n');
    if (end != std::string::npos)
        text.resize(end);
    // Device-tree strings end in a zero byte, which would otherwise stay in the model name. The
    // cast matters because isspace is undefined for negative char values.
    while (!text.empty() &&
           (text.back() == '\0' || std::isspace(static_cast<unsigned char>(text.back()))))
        text.pop_back();
    return text;
}

bool IsMachineId(const std::string& text)
{
    if (text.size() != kMachineIdDigits)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace

SystemIdentity ReadSystemIdentity()
{
    SystemIdentity identity;
    utsname names;
    // On failure names is not filled in, so the identity is returned with its fields still empty.
    if (uname(&names) != 0)
        return identity;
    identity.hostName = names.nodename;
    identity.systemName = names.sysname;
    identity.systemRelease = names.release;
    identity.machine = names.machine;
    return identity;
}

std::string ReadMachineModel()
{
    static const char* const kModelFiles[] = {"/proc/device-tree/model",
                                              "/sys/devices/virtual/dmi/id/product_name"};
    for (const char* path : kModelFiles)
    {
        const std::string model = ReadFirstLine(path);
        if (!model.empty())
            return model;
    }
    return ReadSystemIdentity().machine;
}

std::string ReadMachineIdFrom(const char* const* paths, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::string id = ReadFirstLine(paths[i]);
        // A file with a malformed identifier is passed over like an unreadable one, and the next
        // path gets its turn.
        if (!IsMachineId(id))
            continue;
        // Lower-casing gives one spelling per identifier, so text comparisons and hashes of it
        // agree.
        for (char& c : id)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return id;
    }
    return std::string();
}

std::string ReadMachineId()
{
    static const char* const kMachineIdFiles[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    return ReadMachineIdFrom(kMachineIdFiles, 2);
}
} // namespace platform
