/*
 * Translates both ways between stored identities and instance IDs, with two mirrored maps for IDs
 * handed out singly and plain arithmetic for the one active range. An identity is looked up in its
 * map before the range is tried, an ID the other way round; the two agree because a range opens
 * above m_HighestID as it then stands. Every mapping added or removed changes both maps together.
 */
#include "Runtime/Serialize/Remapper.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
const int kRemapperNoFile = -1;
} // namespace

// The maps draw their nodes from m_Pool, so it must stay declared before them: it is then built
// first and destroyed after them. With m_HighestID at 0 the first ID handed out is 2, and 0 stays
// free to mean no object.
Remapper::Remapper()
    : m_Pool(false, "Remapper pool", kPoolBlockSize, kPoolBubbleSize, kMemSerialization)
    , m_IdentifierToInstanceID(std::less<SerializedObjectIdentifier>(),
                               IdentifierToInstanceID::allocator_type(m_Pool))
    , m_InstanceIDToIdentifier(std::less<int>(), InstanceIDToIdentifier::allocator_type(m_Pool))
    , m_HighestID(0)
    , m_PreallocatedBase(0)
    , m_PreallocatedEnd(0)
    , m_PreallocatedFileIndex(kRemapperNoFile)
{
}

int Remapper::GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier)
{
    // Tested first because an inactive range also carries file index -1, which such an identity
    // could otherwise match below.
    if (identifier.serializedFileIndex == kRemapperNoFile)
        return 0;
    // An identity asked for before the range opened keeps its ID, so that it stays one object:
    // a global manager and the first level may both refer to an asset of the main data file.
    IdentifierToInstanceID::iterator found = m_IdentifierToInstanceID.find(identifier);
    if (found != m_IdentifierToInstanceID.end())
        return found->second;
    // Path IDs outside the range (a reference to an object the level does not hold) take an ID
    // of their own: base + 2 x path ID would fall on another object's ID.
    if (identifier.serializedFileIndex == m_PreallocatedFileIndex &&
        identifier.localIdentifierInFile >= 0 &&
        identifier.localIdentifierInFile <= (m_PreallocatedEnd - m_PreallocatedBase) / 2)
        return m_PreallocatedBase + 2 * identifier.localIdentifierInFile;

    // With 2147483644 as the highest ID one more fits, 2147483646; after that the addition would
    // overflow.
    if (m_HighestID > std::numeric_limits<int>::max() - 2)
    {
        ErrorString("No instance ID is left for another stored object: it can not be loaded.");
        return 0;
    }
    m_HighestID += 2;
    m_IdentifierToInstanceID.emplace(identifier, m_HighestID);
    m_InstanceIDToIdentifier.emplace(m_HighestID, identifier);
    return m_HighestID;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID,
                                                      SerializedObjectIdentifier* identifier) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        *identifier = SerializedObjectIdentifier(m_PreallocatedFileIndex,
                                                 (instanceID - m_PreallocatedBase) / 2);
        return true;
    }
    InstanceIDToIdentifier::const_iterator found = m_InstanceIDToIdentifier.find(instanceID);
    if (found == m_InstanceIDToIdentifier.end())
    {
        *identifier = SerializedObjectIdentifier(kRemapperNoFile, 0);
        return false;
    }
    *identifier = found->second;
    return true;
}

void Remapper::Remove(int instanceID)
{
    InstanceIDToIdentifier::iterator found = m_InstanceIDToIdentifier.find(instanceID);
    if (found == m_InstanceIDToIdentifier.end())
        return;
    // Goes first, since its key lives in the entry that the next line erases.
    m_IdentifierToInstanceID.erase(found->second);
    m_InstanceIDToIdentifier.erase(found);
}

void Remapper::RemoveCompletePathID(int fileIndex, std::vector<int>* removed)
{
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    // This relies on the map ordering by file index before path ID, so that a file's identities
    // form one run between the two bounds.
    IdentifierToInstanceID::iterator first =
        m_IdentifierToInstanceID.lower_bound(SerializedObjectIdentifier(fileIndex, lowest));
    IdentifierToInstanceID::iterator last =
        m_IdentifierToInstanceID.upper_bound(SerializedObjectIdentifier(fileIndex, highest));
    for (IdentifierToInstanceID::iterator i = first; i != last; ++i)
    {
        removed->push_back(i->second);
        m_InstanceIDToIdentifier.erase(i->second);
    }
    m_IdentifierToInstanceID.erase(first, last);
}

void Remapper::GetAllLoadedObjectsAtPath(int fileIndex, std::set<int>* instanceIDs) const
{
    IdentifierToInstanceID::const_iterator i = m_IdentifierToInstanceID.lower_bound(
        SerializedObjectIdentifier(fileIndex, std::numeric_limits<int>::min()));
    for (; i != m_IdentifierToInstanceID.end() && i->first.serializedFileIndex == fileIndex; ++i)
        if (Object::IDToPointer(i->second) != nullptr)
            instanceIDs->insert(i->second);
}

bool Remapper::PreallocateIDs(int fileIndex, int lowestPathID, int highestPathID)
{
    if (lowestPathID < 0)
        return false;
    // Computed in 64 bits so that too large a range is refused rather than wrapping. With
    // m_HighestID 100 and highestPathID 50, base is 102 and end 202: path ID 4 gets 110, and the
    // next single ID is 204. The base stands for path ID 0 whatever lowestPathID is.
    const int64_t base = static_cast<int64_t>(m_HighestID) + 2;
    const int64_t end = base + 2 * static_cast<int64_t>(std::max(0, highestPathID));
    if (end > std::numeric_limits<int>::max())
        return false;
    m_PreallocatedBase = static_cast<int>(base);
    m_PreallocatedEnd = static_cast<int>(end);
    m_PreallocatedFileIndex = fileIndex;
    m_HighestID = m_PreallocatedEnd;
    return true;
}

void Remapper::ClearPreallocatedIDs()
{
    // m_HighestID stays at the range's end, so single IDs go on above the closed range instead of
    // reusing it.
    m_PreallocatedBase = 0;
    m_PreallocatedEnd = 0;
    m_PreallocatedFileIndex = kRemapperNoFile;
}

bool Remapper::IsInPreallocatedRange(int instanceID) const
{
    return m_PreallocatedFileIndex != kRemapperNoFile && instanceID >= m_PreallocatedBase &&
           instanceID <= m_PreallocatedEnd;
}
