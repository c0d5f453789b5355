#pragma once

#include <cstddef>
#include <map>
#include <string>

// How often each member of the engine class is registered as an internal call
// ("VektuEngine.<className>::<member>").
std::map<std::string, int> RegisteredMembers(const std::string& className);
// The registrations those members add up to.
size_t RegistrationCount(const std::map<std::string, int>& members);
