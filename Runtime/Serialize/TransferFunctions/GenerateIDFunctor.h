#pragma once

#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstdint>

// Called by the remapping transfer for every object reference it visits, with the reference's
// instance ID and the meta flags in force at that field; answers the instance ID to use.
class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
