#pragma once

#include <string>

// The last failure of an ad request.
struct iPhoneADError
{
    int code = 0;
    std::string description;
    std::string reason;
};
