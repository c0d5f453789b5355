#include "Runtime/Misc/ManagerLoading.h"

// Nothing is read before the level loading lands.

std::string PlayerLoadSettingsAndInput(const std::string&)
{
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string&)
{
    return std::string();
}

void LoadManagers(const std::vector<int>&) {}
