#pragma once

#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/memory_pool_allocator.h"

#include <map>
#include <set>
#include <vector>

// The two-way map between the instance IDs of stored objects and where they are stored (file
// index, path ID). IDs are positive and even: each identity first asked for gets the highest ID
// handed out plus 2. A whole level file may instead take a preallocated contiguous range,
// base + 2 x path ID, whose IDs enter no map. The map nodes come from one pool. It has no lock:
// the persistent manager uses it under its mutex.
class Remapper
{
public:
    // The pool's blocks hold one node of either map (48 bytes with 64-bit pointers).
    static constexpr int kPoolBlockSize = 64;
    static constexpr int kPoolBubbleSize = 16384;

    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 for no file; the identity's ID when it has one; inside an active range base + 2 x path
    // ID; otherwise an ID handed out now, or 0 (reported) once the positive IDs are used up.
    int GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier);
    // False, with (-1, 0), for an ID that is neither mapped nor inside the active range.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID,
                                                SerializedObjectIdentifier* identifier) const;
    void Remove(int instanceID);
    // Drops every mapping of the file and lists the IDs dropped.
    void RemoveCompletePathID(int fileIndex, std::vector<int>* removed);
    // Adds the mapped IDs of the file whose objects are in memory now.
    void GetAllLoadedObjectsAtPath(int fileIndex, std::set<int>* instanceIDs) const;

    // Opens a range for the file's path IDs lowestPathID to highestPathID. Refused (false,
    // nothing changes) when a path ID is negative, whose ID would fall on IDs handed out
    // before, or when the range would not fit in positive 32-bit IDs.
    bool PreallocateIDs(int fileIndex, int lowestPathID, int highestPathID);
    void ClearPreallocatedIDs();
    bool IsInPreallocatedRange(int instanceID) const;
    int GetPreallocatedFileIndex() const { return m_PreallocatedFileIndex; }

    int GetHighestID() const { return m_HighestID; }
    void SetHighestID(int highestID) { m_HighestID = highestID; }

private:
    typedef std::map<SerializedObjectIdentifier, int, std::less<SerializedObjectIdentifier>,
                     memory_pool_allocator<std::pair<const SerializedObjectIdentifier, int>>>
        IdentifierToInstanceID;
    typedef std::map<int, SerializedObjectIdentifier, std::less<int>,
                     memory_pool_allocator<std::pair<const int, SerializedObjectIdentifier>>>
        InstanceIDToIdentifier;

    MemoryPool m_Pool;
    IdentifierToInstanceID m_IdentifierToInstanceID;
    InstanceIDToIdentifier m_InstanceIDToIdentifier;
    int m_HighestID;
    int m_PreallocatedBase;
    int m_PreallocatedEnd;
    int m_PreallocatedFileIndex;
};
