#pragma once

#include "Runtime/Utilities/VektuGUID.h"

#include <cstdint>
#include <string>

// One external file a serialized file refers to. Only the path name is used: it is where the
// persistent manager opens the file; the type, GUID and asset path are kept as stored.
struct FileIdentifier
{
    std::string pathName;
    int32_t type = 0;
    VektuGUID guid;
    std::string assetPath;
};
