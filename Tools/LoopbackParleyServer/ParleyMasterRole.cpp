/*
 * Directs clients to rooms that it does not hold itself: it answers create, join and random join
 * requests with a room name and the game role's address. Rooms are read through m_Game, which must
 * be set before requests are handled. Its own state is the list of connections and the names
 * promised to creators, which lapse after a time. Room changes come in through RoomChanged and
 * RoomRemoved and go out to the connections in the lobby.
 */
#include "Tools/LoopbackParleyServer/ParleyMasterRole.h"

#include "Tools/LoopbackParleyServer/ParleyCodes.h"
#include "Tools/LoopbackParleyServer/ParleyGameRole.h"

#include <algorithm>

using namespace ParleyCommonOperations;

namespace
{
// How long a name stays promised to a creator who has been sent to the game role.
const int32_t kReservationMilliseconds = 60000;

// The items are a flat row of key, value, key, value. Each expected pair must be in the room with
// an equal value, while further room properties are ignored: {a: 3} matches {a: 3, b: 1} but not
// {b: 1}. No table, or an empty one, matches every room.
bool MatchesExpected(const ParleyRoom& room, const ParleyValue* expected)
{
    if (expected == nullptr)
        return true;
    for (size_t i = 0; i + 1 < expected->items.size(); i += 2)
    {
        const ParleyValue* value = room.Properties().Find(expected->items[i]);
        if (value == nullptr || !(*value == expected->items[i + 1]))
            return false;
    }
    return true;
}
} // namespace

ParleyMasterRole::ParleyMasterRole(ParleyRoleSettings& settings)
    : m_Settings(settings)
{
}

// The list borrows the pointer, so Removed must be called before the connection is destroyed;
// otherwise the next broadcast would use a dangling pointer.
void ParleyMasterRole::Added(ParleyConnection& connection)
{
    m_Connections.push_back(&connection);
}

void ParleyMasterRole::Removed(ParleyConnection& connection)
{
    m_Connections.erase(std::remove(m_Connections.begin(), m_Connections.end(), &connection),
                        m_Connections.end());
}

void ParleyMasterRole::Handle(ParleyConnection& connection, const ParleyOperationRequest& request,
                              const ParleyRequestContext& context, int32_t now)
{
    // The return value says that the request was dealt with, the flag that the client got in. A
    // failed attempt thus ends here too, without statistics.
    bool authenticated = false;
    if (Authenticate(m_Settings, connection, request, context, &authenticated))
    {
        if (authenticated)
            SendAppStats(connection);
        return;
    }
    if (Echo(connection, request, context))
        return;
    switch (request.code)
    {
    case ParleyOperation::JoinLobby:
        JoinLobby(connection, request, context);
        return;
    case ParleyOperation::LeaveLobby:
        connection.inLobby = false;
        Answer(connection, request.code, ParleyReturnCode::Ok, context);
        return;
    case ParleyOperation::CreateGame:
        CreateGame(connection, request, context, now);
        return;
    case ParleyOperation::JoinGame:
        JoinGame(connection, request, context, now);
        return;
    case ParleyOperation::JoinRandomGame:
        JoinRandomGame(connection, request, context);
        return;
    default:
        Answer(connection, request.code, ParleyReturnCode::UnknownOperation, context,
               "unknown operation");
    }
}

void ParleyMasterRole::JoinLobby(ParleyConnection& connection,
                                 const ParleyOperationRequest& request,
                                 const ParleyRequestContext& context)
{
    // From here on SendListUpdate reaches this client. The answer goes first, then the full list
    // that later updates build on.
    connection.inLobby = true;
    Answer(connection, request.code, ParleyReturnCode::Ok, context);
    ParleyValue list = ParleyValue::Hashtable();
    for (const auto& [name, room] : m_Game->Rooms())
    {
        // The same rule as in RoomChanged: hidden rooms never show up in a list.
        if (room.IsVisible())
            list.Set(ParleyValue::String(name), room.ListEntry());
    }
    ParleyEvent event;
    event.code = ParleyEventCode::GameList;
    event.parameters.Set(ParleyParameter::GameList, list);
    connection.SendEvent(event, context.channel, true);
}

void ParleyMasterRole::CreateGame(ParleyConnection& connection,
                                  const ParleyOperationRequest& request,
                                  const ParleyRequestContext& context, int32_t now)
{
    const ParleyValue* nameValue = request.parameters.Find(ParleyParameter::GameId);
    // A missing name is allowed and gets one generated below; only a value of another type is
    // refused.
    if (nameValue != nullptr && nameValue->code != 's')
    {
        Answer(connection, request.code, ParleyReturnCode::InvalidParameters, context,
               "room name not a string");
        return;
    }
    std::string name = nameValue != nullptr ? *nameValue->text : "";
    if (name.empty())
    {
        // The counter rises with each try, so taken names are passed over: if "Room 1" exists, the
        // next is "Room 2". Checking reservations as well keeps two unnamed requests apart when
        // neither room has been made yet.
        do
            name = "Room " + std::to_string(++m_GeneratedNames);
        while (m_Game->FindRoom(name) != nullptr || IsReserved(name, now));
    }
    // Matters for names chosen by the client, as a generated one has just passed the same test. A
    // reserved name is refused like an existing room, so two creators are not sent to the same
    // name.
    if (m_Game->FindRoom(name) != nullptr || IsReserved(name, now))
    {
        Answer(connection, request.code, ParleyReturnCode::GameIdAlreadyExists, context,
               "a room of that name exists");
        return;
    }
    // Promised names use up places as rooms do: 60 rooms and 4 reservations are already full.
    // Without them, a burst of requests could be promised more rooms than the limit.
    if (m_Game->Rooms().size() + ReservationCount(now) >= kParleyMaxRooms)
    {
        Answer(connection, request.code, ParleyReturnCode::TooManyRooms, context,
               "the server holds 64 rooms");
        return;
    }
    // Only the name is held here; no room is made by this role.
    m_Reserved[name] = now;
    SendToRoom(connection, request, name, context);
}

void ParleyMasterRole::JoinGame(ParleyConnection& connection, const ParleyOperationRequest& request,
                                const ParleyRequestContext& context, int32_t now)
{
    const std::string* name = request.parameters.FindString(ParleyParameter::GameId);
    if (name == nullptr || name->empty())
    {
        Answer(connection, request.code, ParleyReturnCode::InvalidParameters, context,
               "no room name");
        return;
    }
    // The room may be null below this check: a reserved name is enough, so that friends can follow
    // a creator who has not reached the game role yet. The open and full checks then have nothing
    // to test and are skipped.
    const ParleyRoom* room = m_Game->FindRoom(*name);
    if (room == nullptr && !IsReserved(*name, now))
    {
        Answer(connection, request.code, ParleyReturnCode::GameDoesNotExist, context,
               "no room of that name");
        return;
    }
    if (room != nullptr && !room->IsOpen())
    {
        Answer(connection, request.code, ParleyReturnCode::GameClosed, context,
               "the room is closed");
        return;
    }
    if (room != nullptr && room->IsFull())
    {
        Answer(connection, request.code, ParleyReturnCode::GameFull, context, "the room is full");
        return;
    }
    SendToRoom(connection, request, *name, context);
}

void ParleyMasterRole::JoinRandomGame(ParleyConnection& connection,
                                      const ParleyOperationRequest& request,
                                      const ParleyRequestContext& context)
{
    const ParleyValue* expected = request.parameters.FindTable(ParleyParameter::Properties);
    // The map is sorted by name, so the first fitting room in that order wins: "A" is filled
    // before "B" is offered. Reserved names have no room yet and are not considered.
    for (const auto& [name, room] : m_Game->Rooms())
    {
        if (room.IsOpen() && room.IsVisible() && !room.IsFull() && MatchesExpected(room, expected))
        {
            SendToRoom(connection, request, name, context);
            return;
        }
    }
    Answer(connection, request.code, ParleyReturnCode::NoMatchFound, context,
           "no open room matches");
}

// The shared success answer of create, join and random join. It takes the request's own code, and
// it always names the room because the client may not know it, after a generated name or a random
// match.
void ParleyMasterRole::SendToRoom(ParleyConnection& connection,
                                  const ParleyOperationRequest& request, const std::string& name,
                                  const ParleyRequestContext& context)
{
    ParleyOperationResponse response;
    response.code = request.code;
    response.parameters.Set(ParleyParameter::GameId, ParleyValue::String(name));
    response.parameters.Set(ParleyParameter::Address, ParleyValue::String(m_Settings.gameAddress));
    connection.SendResponse(response, context);
}

void ParleyMasterRole::SendAppStats(ParleyConnection& connection)
{
    // The peer count covers the game role's connections, the master peer count those of this role;
    // a client connected to both is counted in each.
    ParleyEvent event;
    event.code = ParleyEventCode::AppStats;
    event.parameters.Set(ParleyParameter::PeerCount,
                         ParleyValue::Integer(static_cast<int32_t>(m_Game->ConnectionCount())));
    event.parameters.Set(ParleyParameter::GameCount,
                         ParleyValue::Integer(static_cast<int32_t>(m_Game->Rooms().size())));
    event.parameters.Set(ParleyParameter::MasterPeerCount,
                         ParleyValue::Integer(static_cast<int32_t>(m_Connections.size())));
    connection.SendEvent(event, 0, true);
}

void ParleyMasterRole::RoomChanged(const ParleyRoom& room)
{
    // A room that has just been hidden must disappear from the lists clients already have, so it
    // is announced as removed. This is also sent for a room that was hidden before.
    if (!room.IsVisible())
    {
        RoomRemoved(room.Name());
        return;
    }
    SendListUpdate(room.Name(), room.ListEntry());
}

void ParleyMasterRole::RoomRemoved(const std::string& name)
{
    // The entry holds nothing but the removal flag, under a byte key; the room's name is the key
    // of the surrounding table.
    ParleyValue entry = ParleyValue::Hashtable();
    entry.Set(ParleyValue::Byte(ParleyGameProperty::Removed), ParleyValue::Boolean(true));
    SendListUpdate(name, entry);
}

void ParleyMasterRole::SendListUpdate(const std::string& name, const ParleyValue& entry)
{
    // A table with a single room, in the same shape as the full list from JoinLobby.
    ParleyValue list = ParleyValue::Hashtable();
    list.Set(ParleyValue::String(name), entry);
    ParleyEvent event;
    event.code = ParleyEventCode::GameListUpdate;
    event.parameters.Set(ParleyParameter::GameList, list);
    for (ParleyConnection* connection : m_Connections)
    {
        if (connection->inLobby)
            connection->SendEvent(event, 0, true);
    }
}

// Unlike list updates, this goes to every connection of the role, in the lobby or not.
void ParleyMasterRole::SendQueueState(int position)
{
    ParleyEvent event;
    event.code = ParleyEventCode::QueueState;
    event.parameters.Set(ParleyParameter::Position, ParleyValue::Integer(position));
    for (ParleyConnection* connection : m_Connections)
        connection->SendEvent(event, 0, true);
}

void ParleyMasterRole::ExpireReservations(int32_t now)
{
    // The loop header does not advance, because erase already returns the next entry and the
    // erased iterator must not be used again.
    for (auto it = m_Reserved.begin(); it != m_Reserved.end();)
    {
        // A name reserved at 1000 still holds at 61000 and goes at 61001.
        if (now - it->second > kReservationMilliseconds)
            it = m_Reserved.erase(it);
        else
            ++it;
    }
}

bool ParleyMasterRole::IsReserved(const std::string& name, int32_t now)
{
    // Lapsed names are dropped on lookup, with no timer needed here. The question therefore
    // changes m_Reserved, and a name becomes free as soon as someone asks for it after its time.
    ExpireReservations(now);
    return m_Reserved.count(name) != 0;
}

size_t ParleyMasterRole::ReservationCount(int32_t now)
{
    // Expiring first keeps lapsed promises from taking up places under the room limit.
    ExpireReservations(now);
    return m_Reserved.size();
}
