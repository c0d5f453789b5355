/*
 * Passes names to the Linux setxattr and removexattr calls with "user." put in front, and turns
 * their zero-on-success result into true.
 */
#include "Platform/System/ExtendedAttributes.h"

#include <sys/xattr.h>

namespace platform
{
namespace
{
std::string UserNamespaceName(const std::string& name)
{
    return "user." + name;
}
} // namespace

bool SetExtendedAttribute(const std::string& path, const std::string& name, const void* value,
                          size_t size)
{
    // Flags of 0 create the attribute or replace an existing one.
    return setxattr(path.c_str(), UserNamespaceName(name).c_str(), value, size, 0) == 0;
}

bool RemoveExtendedAttribute(const std::string& path, const std::string& name)
{
    return removexattr(path.c_str(), UserNamespaceName(name).c_str()) == 0;
}

} // namespace platform
