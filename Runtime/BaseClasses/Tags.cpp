/*
 * Keeps the tag and layer names in one set of tables that is built on first use and shared by the
 * whole process. Registration fills both directions, name to number and number to name, and the
 * lookups read one of them. RegisterDefaultTagsAndLayerMasks empties the tables before it
 * registers the built-in names, so user names have to be registered after it. The tables have no
 * lock.
 */
#include "Runtime/BaseClasses/Tags.h"

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/LogAssert.h"

#include <map>

namespace
{
typedef std::map<std::string, unsigned long, std::less<std::string>,
                 stl_allocator<std::pair<const std::string, unsigned long>, kMemPermanent>>
    StringToNumber;
typedef std::map<unsigned long, std::string, std::less<unsigned long>,
                 stl_allocator<std::pair<const unsigned long, std::string>, kMemPermanent>>
    NumberToString;

struct TagAndLayerTables
{
    StringToNumber stringToTag;
    NumberToString tagToString;
    StringToNumber stringToMask;
    std::string maskToString[kLayerCount];
};

TagAndLayerTables& Tables()
{
    // Constructed on the first call, so code that runs during static initialisation also finds the
    // tables ready.
    static TagAndLayerTables gTables;
    return gTables;
}

const std::string& EmptyName()
{
    // The lookups return references, so an unknown number needs an empty string that outlives the
    // call.
    static const std::string kEmpty;
    return kEmpty;
}

void ReportDuplicate(const std::string& message)
{
    Object* tagManager = GetManagerPtrFromContext(ManagerContext::kTagManager);
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLog,
                      tagManager != nullptr ? tagManager->GetInstanceID() : 0);
}

int FindNumber(const StringToNumber& names, const std::string& name)
{
    StringToNumber::const_iterator found = names.find(name);
    return found == names.end() ? -1 : static_cast<int>(found->second);
}
} // namespace

void RegisterDefaultTagsAndLayerMasks()
{
    TagAndLayerTables& tables = Tables();
    // Both directions are emptied together; a name left in one of them would block its new
    // registration and be reported as a duplicate.
    tables.stringToTag.clear();
    tables.tagToString.clear();
    tables.stringToMask.clear();
    for (std::string& name : tables.maskToString)
        name.clear();

    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
}

void RegisterTag(unsigned long tag, const std::string& name)
{
    TagAndLayerTables& tables = Tables();
    // The two directions are filled independently. "Enemy" registered for 20000 and then 20001 is
    // reported, StringToTag keeps answering 20000, and TagToString still gives "Enemy" for both.
    // Empty names may repeat without a report, since several numbers can be unnamed.
    if (!tables.stringToTag.insert(std::make_pair(name, tag)).second && !name.empty())
        ReportDuplicate("Default GameObject Tag: " + name + " already registered");
    if (!tables.tagToString.insert(std::make_pair(tag, name)).second)
        ReportDuplicate("Default GameObject Tag for name: " + name + " already registered");
}

void RegisterLayer(unsigned long layer, const std::string& name)
{
    if (layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    TagAndLayerTables& tables = Tables();
    if (!tables.stringToMask.insert(std::make_pair(name, layer)).second && !name.empty())
        ReportDuplicate("Default GameObject BitMask: " + name + " already registered");
    std::string& stored = tables.maskToString[layer];
    // An empty slot counts as free, so a layer registered with an empty name can still be named
    // later, while a named layer keeps its name until the tables are cleared.
    if (!stored.empty())
        ReportDuplicate("Default GameObject BitMask for name: " + name + " already registered");
    else
        stored = name;
}

int StringToTag(const std::string& name)
{
    return FindNumber(Tables().stringToTag, name);
}

const std::string& TagToString(unsigned long tag)
{
    const NumberToString& names = Tables().tagToString;
    NumberToString::const_iterator found = names.find(tag);
    return found == names.end() ? EmptyName() : found->second;
}

int StringToLayer(const std::string& name)
{
    return FindNumber(Tables().stringToMask, name);
}

const std::string& LayerToString(unsigned long layer)
{
    if (layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return EmptyName();
    }
    return Tables().maskToString[layer];
}

int GetDefaultLayer()
{
    return 0;
}

std::vector<std::string> GetTagNamesInRange(unsigned long first, unsigned long last)
{
    std::vector<std::string> names;
    const NumberToString& tags = Tables().tagToString;
    // Starts at the first registered number not below `first`. Unregistered numbers leave no gap
    // in the result: 20000 and 20002 come out as entries 0 and 1.
    for (NumberToString::const_iterator it = tags.lower_bound(first);
         it != tags.end() && it->first <= last; ++it)
        names.push_back(it->second);
    return names;
}
