#pragma once

#include <string>

namespace NetKit
{
// The first IPv4 address of a host name, dotted ("a.b.c.d"); empty when the name resolves to
// none. Blocks while the system resolver answers.
std::string DomainNameToIP(const char* host);
} // namespace NetKit
