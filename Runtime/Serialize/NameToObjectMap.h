#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <map>
#include <string>

// Maps objects to their names and finds the object that carries a name (the shader name map).
// Only the object-to-name half is stored; the name-to-object half is rebuilt from it after every
// read, with several objects of one name kept in the order they were inserted. Remapping visits
// the stored references as copies, so it never changes the map.
template <class TObject, class ObjectToName = std::map<PPtr<TObject>, std::string>,
          class NameToObject = std::multimap<std::string, PPtr<TObject>>>
class NameToObjectMap
{
public:
    // The object registered under name, or null. Objects that no longer resolve are skipped; of
    // the others, the last one that is not hidden-and-not-saved wins, and a hidden-and-not-saved
    // one only when it comes first.
    TObject* Find(const std::string& name) const
    {
        TObject* found = nullptr;
        const auto range = m_NameToObject.equal_range(name);
        for (auto entry = range.first; entry != range.second; ++entry)
        {
            TObject* object = entry->second;
            if (object == nullptr)
                continue;
            const bool hidden =
                (object->GetHideFlags() & Object::kInternalObject) == Object::kInternalObject;
            if (!hidden || found == nullptr)
                found = object;
        }
        return found;
    }

    // Forgets the object: its stored entry and every name entry of it. Whether a name entry named
    // it.
    bool Remove(const PPtr<TObject>& object)
    {
        bool removed = false;
        for (auto entry = m_NameToObject.begin(); entry != m_NameToObject.end();)
        {
            if (entry->second == object)
            {
                entry = m_NameToObject.erase(entry);
                removed = true;
            }
            else
                ++entry;
        }
        m_ObjectToName.erase(object);
        return removed;
    }

    // Refills the name-to-object half from the stored half, in instance-ID order.
    void Rebuild()
    {
        m_NameToObject.clear();
        for (const auto& entry : m_ObjectToName)
            m_NameToObject.insert(std::make_pair(entry.second, entry.first));
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if (transfer.IsReading())
            Rebuild();
    }

    static const char* GetTypeString() { return "NameToObjectMap"; }

    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }
    const NameToObject& GetNameToObject() const { return m_NameToObject; }

private:
    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};
