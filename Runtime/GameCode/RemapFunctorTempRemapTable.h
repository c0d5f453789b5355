#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Utilities/vector_map.h"

#include <cstdint>
#include <functional>
#include <utility>

// The objects of one clone operation: source instance ID to clone instance ID, in ascending
// source order. It lists what is copied and redirects references into the copied set.
typedef vector_map<int32_t, int32_t, std::less<int32_t>,
                   stl_allocator<std::pair<int32_t, int32_t>, kMemSerializationTemp>>
    TempRemapTable;

// Answers the clone's ID for a reference to a source of the table and leaves every other
// reference (null included) as it is, so references out of the copied set keep their targets.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& remap)
        : m_Remap(remap)
    {
    }

    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
    {
        TempRemapTable::const_iterator found = m_Remap.find(oldInstanceID);
        return found == m_Remap.end() ? oldInstanceID : found->second;
    }

private:
    const TempRemapTable& m_Remap;
};
