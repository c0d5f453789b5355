#pragma once

#include <string>

namespace platform
{
// What the running system says about itself, from uname(2): the host name the user gave the
// machine, the kernel's name and release, and the hardware name ("x86_64", "aarch64"). Each field
// is empty when the system gives none.
struct SystemIdentity
{
    std::string hostName;
    std::string systemName;
    std::string systemRelease;
    std::string machine;
};

SystemIdentity ReadSystemIdentity();

// The machine's model as its firmware names it (the device tree's model on boards and phones, the
// DMI product name on PCs), else the hardware name of uname. Empty when there is none of them.
std::string ReadMachineModel();

// The machine's identifier: the 32 hexadecimal digits of systemd's machine-id file (or the D-Bus
// copy of it), in lower case. Empty when neither holds a well-formed identifier. The identifier is
// meant to stay on the machine: callers publish only a hash of it.
std::string ReadMachineId();
// The same, from the given files in order; for tests.
std::string ReadMachineIdFrom(const char* const* paths, int count);
} // namespace platform
