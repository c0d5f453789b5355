#pragma once

#include <string>

namespace social
{
struct AdError;
} // namespace social

// The last failure of an ad request.
struct iPhoneADError
{
    int code = 0;
    std::string description;
    std::string reason;
};

iPhoneADError MakeADError(const social::AdError& error);
