/*
 * Keeps the state of one room and answers questions about it from two stores: the property table,
 * and the ordered map of actors. Whether it is open, visible or full is worked out from these on
 * each call, so a merged property change takes effect at once. Tables are flat lists with a key at
 * each even index and its value after it, which is why the loops here step by two. The functions
 * work on plain state and send nothing; telling the clients is left to the caller.
 */
#include "Tools/LoopbackParleyServer/ParleyRoom.h"

#include "Tools/LoopbackParleyServer/ParleyCodes.h"

#include <algorithm>

namespace
{
bool BooleanProperty(const ParleyValue& properties, uint8_t key, bool fallback)
{
    // A missing property and one that is not a boolean are treated alike: both give the fallback.
    const ParleyValue* value = properties.Find(ParleyValue::Byte(key));
    return value != nullptr && value->code == 'o' ? value->integer != 0 : fallback;
}

bool KeyInFilter(const ParleyValue& key, const ParleyValue& filter)
{
    // A byte array selects byte keys and nothing else. The other filter forms select string keys,
    // so a single filter of those forms cannot also pick well-known byte properties.
    if (filter.code == 'x')
        return key.code == 'b' && std::count(filter.bytes.begin(), filter.bytes.end(),
                                             static_cast<uint8_t>(key.integer)) != 0;
    if (key.code != 's')
        return false;
    if (filter.code == 'a')
        return std::count(filter.strings.begin(), filter.strings.end(), *key.text) != 0;
    return std::find(filter.items.begin(), filter.items.end(), key) != filter.items.end();
}
} // namespace

bool ParleyRoom::IsOpen() const
{
    return BooleanProperty(m_Properties, ParleyGameProperty::IsOpen, true);
}

bool ParleyRoom::IsVisible() const
{
    return BooleanProperty(m_Properties, ParleyGameProperty::IsVisible, true);
}

int ParleyRoom::MaxPlayers() const
{
    const ParleyValue* value = m_Properties.Find(ParleyValue::Byte(ParleyGameProperty::MaxPlayers));
    // A limit of another type counts as no limit, and a negative one becomes 0, which means the
    // same.
    if (value == nullptr || (value->code != 'b' && value->code != 'i'))
        return 0;
    return static_cast<int>(std::max<int64_t>(value->integer, 0));
}

bool ParleyRoom::IsFull() const
{
    const int limit = MaxPlayers();
    return limit > 0 && static_cast<int>(m_Actors.size()) >= limit;
}

int ParleyRoom::MasterClient() const
{
    // The map is ordered by number, so its first entry is the lowest. If 1, 2 and 3 are present
    // and 1 leaves, 2 becomes master. 0 marks an empty room, since numbering starts at 1.
    return m_Actors.empty() ? 0 : m_Actors.begin()->first;
}

ParleyActor& ParleyRoom::AddActor(ParleyConnection* connection, const ParleyValue* properties)
{
    // The counter goes up and is not wound back, so a number is not reused: if actor 2 leaves, the
    // next to join is 3. The returned reference stays valid until that actor is removed, as map
    // entries do not move.
    ParleyActor& actor = m_Actors[m_NextActor];
    actor.number = m_NextActor++;
    actor.connection = connection;
    if (properties != nullptr)
        Merge(&actor.properties, *properties);
    return actor;
}

void ParleyRoom::RemoveActor(int number)
{
    m_Actors.erase(number);
}

ParleyActor* ParleyRoom::FindActor(int number)
{
    auto found = m_Actors.find(number);
    return found == m_Actors.end() ? nullptr : &found->second;
}

void ParleyRoom::Merge(ParleyValue* properties, const ParleyValue& changes)
{
    // The bound i + 1 ignores a trailing key without a value.
    for (size_t i = 0; i + 1 < changes.items.size(); i += 2)
    {
        if (changes.items[i + 1].IsNull())
            properties->Remove(changes.items[i]);
        else
            properties->Set(changes.items[i], changes.items[i + 1]);
    }
}

ParleyValue ParleyRoom::Filtered(const ParleyValue& properties, const ParleyValue* keys)
{
    // No filter means everything, but an empty filter matches no key and gives an empty table.
    if (keys == nullptr)
        return properties;
    ParleyValue result = ParleyValue::Hashtable();
    for (size_t i = 0; i + 1 < properties.items.size(); i += 2)
    {
        if (KeyInFilter(properties.items[i], *keys))
            result.Set(properties.items[i], properties.items[i + 1]);
    }
    return result;
}

ParleyValue ParleyRoom::ActorTable(const std::vector<int32_t>* numbers,
                                   const ParleyValue* keys) const
{
    ParleyValue table = ParleyValue::Hashtable();
    for (const auto& [number, actor] : m_Actors)
    {
        // Numbers that are not in the room are passed over without an error.
        if (numbers != nullptr && std::count(numbers->begin(), numbers->end(), number) == 0)
            continue;
        table.Set(ParleyValue::Integer(number), Filtered(actor.properties, keys));
    }
    return table;
}

ParleyValue ParleyRoom::ListEntry() const
{
    ParleyValue entry = ParleyValue::Hashtable();
    // Both counts travel as one byte, so they are capped first: 300 would otherwise wrap to 44.
    entry.Set(ParleyValue::Byte(ParleyGameProperty::PlayerCount),
              ParleyValue::Byte(static_cast<uint8_t>(std::min<size_t>(m_Actors.size(), 255))));
    entry.Set(ParleyValue::Byte(ParleyGameProperty::MaxPlayers),
              ParleyValue::Byte(static_cast<uint8_t>(std::min(MaxPlayers(), 255))));
    entry.Set(ParleyValue::Byte(ParleyGameProperty::IsOpen), ParleyValue::Boolean(IsOpen()));
    entry.Set(ParleyValue::Byte(ParleyGameProperty::IsVisible), ParleyValue::Boolean(IsVisible()));
    return entry;
}

size_t ParleyRoom::RemoveCached(uint8_t code, const std::vector<int32_t>& senders,
                                const ParleyValue* contentFilter)
{
    // An event goes when it passes all three tests; a test whose argument is 0, empty or null lets
    // everything through.
    auto matches = [&](const ParleyCachedEvent& cached)
    {
        if (code != 0 && cached.code != code)
            return false;
        if (!senders.empty() && std::count(senders.begin(), senders.end(), cached.sender) == 0)
            return false;
        if (contentFilter == nullptr)
            return true;
        // Content that is absent or no hashtable cannot hold an entry, so it matches just a filter
        // without entries.
        if (!cached.content || cached.content->code != 'h')
            return contentFilter->EntryCount() == 0;
        for (size_t i = 0; i + 1 < contentFilter->items.size(); i += 2)
        {
            const ParleyValue* value = cached.content->Find(contentFilter->items[i]);
            if (value == nullptr || !(*value == contentFilter->items[i + 1]))
                return false;
        }
        return true;
    };
    const size_t before = m_Cache.size();
    // The events that stay keep their order.
    m_Cache.erase(std::remove_if(m_Cache.begin(), m_Cache.end(), matches), m_Cache.end());
    return before - m_Cache.size();
}

bool ParleyReadIntegerList(const ParleyValue& value, std::vector<int32_t>* numbers)
{
    // Cleared before the type is checked, so a false return leaves an empty list and not the old
    // contents.
    numbers->clear();
    if (value.code == 'n')
    {
        *numbers = value.integers;
        return true;
    }
    if (value.code != 'y' || value.keyCode != 'i')
        return false;
    for (const ParleyValue& element : value.items)
        numbers->push_back(static_cast<int32_t>(element.integer));
    return true;
}
