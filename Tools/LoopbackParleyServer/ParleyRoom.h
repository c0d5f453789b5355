#pragma once

#include "Tools/LoopbackParleyServer/ParleyConnection.h"
#include "Tools/LoopbackParleyServer/ParleyValue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// One player in a room: its actor number, its client and its properties.
struct ParleyActor
{
    int number = 0;
    ParleyConnection* connection = nullptr;
    ParleyValue properties = ParleyValue::Hashtable();
};

// An event kept in a room's cache and replayed to every player who joins later.
struct ParleyCachedEvent
{
    int sender = 0;
    uint8_t code = 0;
    std::optional<ParleyValue> content;
};

// A room of the game role: its properties (the well-known byte keys 253 open, 254 visible and
// 255 maximum players among the custom ones), its players by actor number, numbered from 1 in
// the order they came, and its event cache. The master client is the lowest actor number.
class ParleyRoom
{
public:
    explicit ParleyRoom(std::string name)
        : m_Name(std::move(name))
    {
    }

    const std::string& Name() const { return m_Name; }
    bool IsOpen() const;
    bool IsVisible() const;
    // 0: no limit.
    int MaxPlayers() const;
    bool IsFull() const;
    int MasterClient() const;

    ParleyActor& AddActor(ParleyConnection* connection, const ParleyValue* properties);
    void RemoveActor(int number);
    ParleyActor* FindActor(int number);
    const std::map<int, ParleyActor>& Actors() const { return m_Actors; }

    ParleyValue& Properties() { return m_Properties; }
    const ParleyValue& Properties() const { return m_Properties; }
    // Sets each entry of the changes, removing the keys whose value is null.
    static void Merge(ParleyValue* properties, const ParleyValue& changes);
    // Only the entries whose keys are in the filter (string or byte keys), or all without one.
    static ParleyValue Filtered(const ParleyValue& properties, const ParleyValue* keys);
    // Actor number -> properties, of the given actors or all.
    ParleyValue ActorTable(const std::vector<int32_t>* numbers, const ParleyValue* keys) const;
    // What the lobby lists: 252 players, 255 maximum, 253 open, 254 visible.
    ParleyValue ListEntry() const;

    std::vector<ParleyCachedEvent>& Cache() { return m_Cache; }
    // Removes the cached events of the code (0: any), from the senders (empty: any) and with
    // content holding every entry of the filter; returns how many went.
    size_t RemoveCached(uint8_t code, const std::vector<int32_t>& senders,
                        const ParleyValue* contentFilter);

private:
    std::string m_Name;
    ParleyValue m_Properties = ParleyValue::Hashtable();
    std::map<int, ParleyActor> m_Actors;
    int m_NextActor = 1;
    std::vector<ParleyCachedEvent> m_Cache;
};

// The integers of an int32 array, written either as 'n' or as a typed array of 'i'.
bool ParleyReadIntegerList(const ParleyValue& value, std::vector<int32_t>* numbers);
