#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <map>
#include <string>

// A two-way map between objects of class T and names. The object-to-name map is the stored form
// ("m_ObjectToName", ordered by instance ID); the name-to-object multimap is rebuilt from it after
// every read and is never stored. An object has at most one name; a name may have many objects,
// kept in ascending instance ID.
template <class T>
class NameToObjectMap
{
public:
    typedef std::map<PPtr<T>, std::string> ObjectToName;
    typedef std::multimap<std::string, PPtr<T>> NameToObject;

    // Names the object; an object that has a name keeps its first one.
    void Add(T& object, const std::string& name)
    {
        if (m_ObjectToName.emplace(PPtr<T>(&object), name).second)
            Rebuild();
    }

    // Forgets the object; whether any name entry named it.
    bool Remove(const PPtr<T>& object)
    {
        bool removed = false;
        for (typename NameToObject::iterator it = m_NameToObject.begin();
             it != m_NameToObject.end();)
        {
            if (it->second == object)
            {
                it = m_NameToObject.erase(it);
                removed = true;
            }
            else
                ++it;
        }
        m_ObjectToName.erase(object);
        return removed;
    }

    // The last object of that name that exists and is not internal (hide flags 13); an internal
    // one only when no other was found before it. Objects are loaded as needed.
    T* Find(const std::string& name) const
    {
        T* found = nullptr;
        typedef typename NameToObject::const_iterator Iterator;
        const std::pair<Iterator, Iterator> range = m_NameToObject.equal_range(name);
        for (Iterator it = range.first; it != range.second; ++it)
        {
            T* object = it->second;
            if (object == nullptr)
                continue;
            const bool internal =
                (object->GetHideFlags() & Object::kHideAndDontSave) == Object::kHideAndDontSave;
            if (internal && found != nullptr)
                continue;
            found = object;
        }
        return found;
    }

    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }
    const NameToObject& GetNameToObject() const { return m_NameToObject; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if (transfer.IsReading())
            Rebuild();
    }
    static const char* GetTypeString() { return "NameToObjectMap"; }

private:
    void Rebuild()
    {
        m_NameToObject.clear();
        for (const typename ObjectToName::value_type& entry : m_ObjectToName)
            m_NameToObject.emplace(entry.second, entry.first);
    }

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};
