// The class registry of Object: class records, the callbacks of every class and the derivation
// matrix built from them at start-up.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/InstanceIdToObjectPtrHashMap.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
const size_t kInstanceIDTableExpectedSize = 0x20000;

// Orders names by their characters. The default comparison for const char* keys would compare
// addresses, and a lookup with a caller's own string would then miss an equal name.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// A std::map keeps its elements in place as it grows, and both the base pointers between records
// and the keys of the name map depend on that. A container that moves its elements would leave
// them dangling.
typedef std::map<int, Object::RTTI, std::less<int>,
                 stl_allocator<std::pair<const int, Object::RTTI>, kMemPermanent>>
    RTTIMap;
typedef std::map<const char*, int, CStringLess,
                 stl_allocator<std::pair<const char* const, int>, kMemPermanent>>
    StringToClassIDMap;
typedef std::vector<RegisterClassCallbackStruct,
                    stl_allocator<RegisterClassCallbackStruct, kMemPermanent>>
    RegisterClassCallbacks;

// The function-local static is constructed on first call, so a registration that runs during
// static initialisation finds a usable map whatever the order of the source files.
RTTIMap& GetRTTI()
{
    static RTTIMap gRTTI;
    return gRTTI;
}

StringToClassIDMap& GetStringToClassID()
{
    static StringToClassIDMap gStringToClassID;
    return gStringToClassID;
}

dynamic_bitset& GetIsDerivedFromBitMap()
{
    static dynamic_bitset gIsDerivedFromBitMap(kMemPermanent);
    return gIsDerivedFromBitMap;
}

dynamic_bitset& GetRegisteredClassIDs()
{
    static dynamic_bitset gRegisteredClassIDs(kMemPermanent);
    return gRegisteredClassIDs;
}

// Created by the first registration, which may run during static initialisation.
RegisterClassCallbacks*& GetRegisterClassCallbacks()
{
    static RegisterClassCallbacks* gRegisterClassCallbacks = nullptr;
    return gRegisterClassCallbacks;
}

bool HasAnyCallback(const RegisterClassCallbackStruct& callbacks)
{
    return callbacks.registerClass != nullptr || callbacks.initializeClass != nullptr ||
           callbacks.cleanupClass != nullptr;
}

// Runs one kind of callback of every class, in ascending class ID.
void RunClassCallbacks(void (*RegisterClassCallbackStruct::*callback)())
{
    // The array is indexed by class ID, so walking it gives ascending order, and unused IDs are
    // skipped as null entries. A callback must not register further callbacks meanwhile: the
    // resize could move the array under this loop.
    RegisterClassCallbacks* callbacks = GetRegisterClassCallbacks();
    if (callbacks == nullptr)
        return;
    for (const RegisterClassCallbackStruct& entry : *callbacks)
        if (entry.*callback != nullptr)
            (entry.*callback)();
}

void BuildDerivationMatrix()
{
    const unsigned count = Object::ms_MaxClassID;
    dynamic_bitset& derived = GetIsDerivedFromBitMap();
    dynamic_bitset& registered = GetRegisteredClassIDs();
    derived.clear();
    derived.resize(static_cast<size_t>(count) * count, false);
    registered.clear();
    registered.resize(count, false);
    for (const std::pair<const int, Object::RTTI>& entry : GetRTTI())
    {
        // A negative ID turns into a very large unsigned number, so the one comparison rejects
        // both ends of the range.
        const unsigned classID = static_cast<unsigned>(entry.first);
        if (classID >= count)
            continue;
        registered.set(classID);
        // The walk starts at the class itself, so a class counts as derived from itself. With a
        // count of 221, Transform (4) starts at bit 4 * 221 = 884 and sets 888 for itself, 886 for
        // Component, 902 for EditorExtension and 884 for Object.
        for (const Object::RTTI* ancestor = &entry.second; ancestor != nullptr;
             ancestor = ancestor->base)
        {
            const unsigned ancestorID = static_cast<unsigned>(ancestor->classID);
            if (ancestorID < count)
                derived.set(static_cast<size_t>(classID) * count + ancestorID);
        }
    }
    // This is a raw pointer into the bitset's storage, so it has to be taken after the resize and
    // again after each rebuild.
    Object::ms_IsDerivedFromBitMap = derived.blocks();
}
} // namespace

unsigned Object::ms_MaxClassID = 0;
const uint32_t* Object::ms_IsDerivedFromBitMap = nullptr;

void RegisterInitializeClassCallback(int classID, void (*registerClass)(),
                                     void (*initializeClass)(), void (*cleanupClass)())
{
    if (classID < 0)
    {
        AssertString("A class is registered with a negative class ID");
        return;
    }
    RegisterClassCallbacks*& callbacks = GetRegisterClassCallbacks();
    if (callbacks == nullptr)
        callbacks = VEKTU_NEW(RegisterClassCallbacks, kMemPermanent)();
    // Grows the array to reach this ID: registering 220 first makes 221 entries, and those not yet
    // registered stay empty.
    if (callbacks->size() < static_cast<size_t>(classID) + 1)
        callbacks->resize(static_cast<size_t>(classID) + 1, RegisterClassCallbackStruct{});
    RegisterClassCallbackStruct& entry = (*callbacks)[classID];
    if (HasAnyCallback(entry))
        DebugStringToFile("ClassID: " + std::to_string(classID) +
                              " is already registered. ClassID's have to be unique",
                          0, __FILE__, __LINE__, kFatalErrorMode);
    entry = RegisterClassCallbackStruct{registerClass, initializeClass, cleanupClass};
}

// Registers a class on demand, at most once: an existing record ends the call at once. This lets a
// base be registered ahead of its turn in the ascending run.
void RegisterClassWithCallback(int classID)
{
    if (Object::ClassIDToRTTI(classID) != nullptr)
        return;
    if (classID == ClassID(Object))
    {
        Object::RegisterClass();
        return;
    }
    RegisterClassCallbacks* callbacks = GetRegisterClassCallbacks();
    if (callbacks == nullptr || classID < 0 || static_cast<size_t>(classID) >= callbacks->size())
        return;
    if ((*callbacks)[classID].registerClass != nullptr)
        (*callbacks)[classID].registerClass();
}

void Object::RegisterClass(int classID, int baseClassID, const std::string& name, int size,
                           FactoryFunction* factory, bool isAbstract)
{
    RTTIMap& records = GetRTTI();
    if (records.count(classID) != 0)
        return;
    RTTI record;
    // The base is looked up now and not again later, so it must already be registered; otherwise
    // the link stays null and the chain of ancestors ends at this class. Object passes -1 to get
    // that null link.
    record.base = const_cast<RTTI*>(ClassIDToRTTI(baseClassID));
    record.factory = factory;
    record.classID = classID;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    RTTI& stored = records.emplace(classID, record).first->second;
    // The key must point into the stored record's name, which lives as long as the map element.
    // The characters of the parameter or the local record would be gone after the return.
    GetStringToClassID()[stored.className.c_str()] = classID;
}

void Object::RegisterClass()
{
    RegisterClass(ClassID(Object), -1, "Object", static_cast<int>(sizeof(Object)), nullptr, true);
}

void Object::SetMaximumClassID(unsigned maxClassID)
{
    ms_MaxClassID = maxClassID;
}

void Object::InitializeAllClasses()
{
    // The instance table is created before the early return and before the callbacks, so it exists
    // even when no class has registered callbacks.
    if (ms_IDToPointer == nullptr)
        ms_IDToPointer =
            VEKTU_NEW(InstanceIdToObjectPtrHashMap, kMemSTL)(kInstanceIDTableExpectedSize);
    if (GetRegisterClassCallbacks() == nullptr)
        return;
    RunClassCallbacks(&RegisterClassCallbackStruct::registerClass);

    const RTTIMap& records = GetRTTI();
    // The map is sorted, so its last key is the highest ID. A highest ID of 220 needs a maximum of
    // at least 221; a maximum of 0 means none was set, and 221 is then filled in.
    const unsigned highest = records.empty() ? 0 : static_cast<unsigned>(records.rbegin()->first);
    if (ms_MaxClassID != 0 && ms_MaxClassID < highest + 1)
        DebugStringToFile("Predefined maximum classID is too low. Please change "
                          "RegisterMaximumClassID in RegisterAllClasses.cpp to the highest "
                          "possible classID used in a player + 1.",
                          0, __FILE__, __LINE__, kFatalErrorMode);
    else if (ms_MaxClassID == 0)
        ms_MaxClassID = highest + 1;
    BuildDerivationMatrix();
}

void Object::CallInitializeClass()
{
    RunClassCallbacks(&RegisterClassCallbackStruct::initializeClass);
}

void Object::CleanupAllClasses()
{
    // Cleanup callbacks run first, while the instance table and the callback array still exist.
    // The class records are not removed here.
    RunClassCallbacks(&RegisterClassCallbackStruct::cleanupClass);
    RegisterClassCallbacks*& callbacks = GetRegisterClassCallbacks();
    VEKTU_DELETE(callbacks, kMemPermanent);
    callbacks = nullptr;
    VEKTU_DELETE(ms_IDToPointer, kMemSTL);
    ms_IDToPointer = nullptr;
    ForgetClassLists();
}

const Object::RTTI* Object::ClassIDToRTTI(int classID)
{
    const RTTIMap& records = GetRTTI();
    RTTIMap::const_iterator found = records.find(classID);
    return found == records.end() ? nullptr : &found->second;
}

const std::string& Object::ClassIDToString(int classID)
{
    static const std::string kUnknownClass;
    const RTTI* rtti = ClassIDToRTTI(classID);
    return rtti != nullptr ? rtti->className : kUnknownClass;
}

int Object::StringToClassID(const std::string& name)
{
    return StringToClassID(name.c_str());
}

int Object::StringToClassID(const char* name)
{
    const StringToClassIDMap& names = GetStringToClassID();
    StringToClassIDMap::const_iterator found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

// Returns -1 for an unregistered ID, but the ID of Object for a class without a base link,
// including Object itself.
int Object::GetSuperClassID(int classID)
{
    const RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr)
        return -1;
    return rtti->base != nullptr ? rtti->base->classID : ClassID(Object);
}

void Object::FindAllDerivedClasses(int baseClassID, std::vector<int>* classIDs,
                                   bool onlyNonAbstract)
{
    for (const std::pair<const int, RTTI>& entry : GetRTTI())
    {
        if (!IsDerivedFromClassID(entry.first, baseClassID))
            continue;
        if (onlyNonAbstract && entry.second.isAbstract)
            continue;
        classIDs->push_back(entry.first);
    }
}
