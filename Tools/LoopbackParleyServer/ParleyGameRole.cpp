/*
 * Runs the rooms that clients create, join and leave, and relays events and property changes
 * between the actors in them. Handle offers each request to Authenticate and Echo first and then
 * dispatches on its operation code. A connection stores only its room's name and its actor number,
 * and RoomOf looks the room up again for each operation. The master role may be absent; when set,
 * it is consulted about reserved names and told when a room changes or goes away.
 */
#include "Tools/LoopbackParleyServer/ParleyGameRole.h"

#include "Tools/LoopbackParleyServer/ParleyCodes.h"
#include "Tools/LoopbackParleyServer/ParleyMasterRole.h"

#include <algorithm>

using namespace ParleyCommonOperations;

namespace
{
ParleyEvent ActorEvent(uint8_t code, int actorNumber)
{
    ParleyEvent event;
    event.code = code;
    event.parameters.Set(ParleyParameter::ActorNr, ParleyValue::Integer(actorNumber));
    return event;
}

// Rebuilds a stored event with the parameters RaiseEvent gives a live one. The actor number is the
// original sender's, not that of the client receiving the replay, and Data is left out when the
// event had no content.
ParleyEvent CachedEventFor(const ParleyCachedEvent& cached)
{
    ParleyEvent event;
    event.code = cached.code;
    if (cached.content)
        event.parameters.Set(ParleyParameter::Data, *cached.content);
    event.parameters.Set(ParleyParameter::ActorNr, ParleyValue::Integer(cached.sender));
    return event;
}
} // namespace

ParleyGameRole::ParleyGameRole(ParleyRoleSettings& settings)
    : m_Settings(settings)
{
}

// Only the address is stored, so Removed has to be called before the connection is destroyed.
void ParleyGameRole::Added(ParleyConnection& connection)
{
    m_Connections.push_back(&connection);
}

// Leaving comes first, so that the room drops its pointer to this connection and the remaining
// actors hear of it. It does nothing for a client without a room.
void ParleyGameRole::Removed(ParleyConnection& connection)
{
    Leave(connection);
    m_Connections.erase(std::remove(m_Connections.begin(), m_Connections.end(), &connection),
                        m_Connections.end());
}

const ParleyRoom* ParleyGameRole::FindRoom(const std::string& name) const
{
    auto found = m_Rooms.find(name);
    return found == m_Rooms.end() ? nullptr : &found->second;
}

// Null when the client is in no room, or when no room has the stored name; callers have to check.
ParleyRoom* ParleyGameRole::RoomOf(ParleyConnection& connection)
{
    if (connection.roomName.empty())
        return nullptr;
    auto found = m_Rooms.find(connection.roomName);
    return found == m_Rooms.end() ? nullptr : &found->second;
}

void ParleyGameRole::Handle(ParleyConnection& connection, const ParleyOperationRequest& request,
                            const ParleyRequestContext& context, int32_t now)
{
    bool authenticated = false;
    // Either call returns true once it has dealt with the request, and then nothing more may be
    // answered here.
    if (Authenticate(m_Settings, connection, request, context, &authenticated) ||
        Echo(connection, request, context))
        return;
    switch (request.code)
    {
    case ParleyOperation::CreateGame:
        Enter(connection, request, context, JoinMode::Create, now);
        return;
    case ParleyOperation::JoinGame:
        Enter(connection, request, context, JoinMode::Join, now);
        return;
    case ParleyOperation::Join:
        Enter(connection, request, context, JoinMode::JoinOrCreate, now);
        return;
    case ParleyOperation::Leave:
        if (RoomOf(connection) == nullptr)
        {
            Answer(connection, request.code, ParleyReturnCode::NotAllowedNow, context,
                   "not in a room");
            return;
        }
        // The answer goes out before the room changes. Leave then removes the actor before it
        // sends the leave event, so the leaver gets this answer but not its own event.
        Answer(connection, request.code, ParleyReturnCode::Ok, context);
        Leave(connection);
        return;
    case ParleyOperation::RaiseEvent:
        RaiseEvent(connection, request, context);
        return;
    case ParleyOperation::SetProperties:
        SetProperties(connection, request, context);
        return;
    case ParleyOperation::GetProperties:
        GetProperties(connection, request, context);
        return;
    default:
        Answer(connection, request.code, ParleyReturnCode::UnknownOperation, context,
               "unknown operation");
    }
}

// Counts upwards until a name is neither in use nor reserved at the master role. If the counter
// stands at 4 and "Game 5" is taken, the result is "Game 6", and the next call goes on from 7.
std::string ParleyGameRole::NewRoomName(int32_t now)
{
    std::string name;
    do
        name = "Game " + std::to_string(++m_GeneratedNames);
    while (m_Rooms.count(name) != 0 || (m_Master != nullptr && m_Master->IsReserved(name, now)));
    return name;
}

// Create wants a name not in use, Join an existing room, and JoinOrCreate takes either. Every
// refusal is answered before the client leaves its present room, so a failed attempt costs it
// nothing.
void ParleyGameRole::Enter(ParleyConnection& connection, const ParleyOperationRequest& request,
                           const ParleyRequestContext& context, JoinMode mode, int32_t now)
{
    const ParleyValue* nameValue = request.parameters.Find(ParleyParameter::GameId);
    if (nameValue != nullptr && nameValue->code != 's')
    {
        Answer(connection, request.code, ParleyReturnCode::InvalidParameters, context,
               "room name not a string");
        return;
    }
    std::string name = nameValue != nullptr ? *nameValue->text : "";
    // Only Create may come without a name, and it then gets one from NewRoomName. No room is
    // therefore made with an empty name, and the lookup below finds none for it.
    if (name.empty() && mode != JoinMode::Create)
    {
        Answer(connection, request.code, ParleyReturnCode::InvalidParameters, context,
               "no room name");
        return;
    }
    auto found = m_Rooms.find(name);
    ParleyRoom* room = found == m_Rooms.end() ? nullptr : &found->second;
    if (room != nullptr && mode == JoinMode::Create)
    {
        Answer(connection, request.code, ParleyReturnCode::GameIdAlreadyExists, context,
               "a room of that name exists");
        return;
    }
    if (room == nullptr && mode == JoinMode::Join)
    {
        Answer(connection, request.code, ParleyReturnCode::GameDoesNotExist, context,
               "no room of that name");
        return;
    }
    // These two checks come before the one for the client's own room, so a member of a full room
    // that asks to join it again is told that the room is full.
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
    // Only Create and JoinOrCreate get here without a room. A null from MakeRoom means that it has
    // already answered the client.
    if (room == nullptr)
    {
        room = MakeRoom(connection, request, name.empty() ? NewRoomName(now) : name, context, now);
        if (room == nullptr)
            return;
    }
    // This must come before Leave: if the client were the only actor in this same room, leaving
    // would erase the room that the pointer still refers to.
    if (connection.roomName == room->Name())
    {
        Answer(connection, request.code, ParleyReturnCode::NotAllowedNow, context,
               "already in this room");
        return;
    }
    // A client in another room leaves it first: one room per client.
    Leave(connection);
    const ParleyActor& actor =
        room->AddActor(&connection, request.parameters.FindTable(ParleyParameter::ActorProperties));
    connection.roomName = room->Name();
    connection.actorNumber = actor.number;
    // The master role is told only after the new actor has been added, so it sees the room with
    // that actor in it.
    AnswerJoin(connection, *room, actor, request, context);
    if (m_Master != nullptr)
        m_Master->RoomChanged(*room);
}

// Creates the room or answers TooManyRooms and returns null. The caller has to make sure that the
// name is not in use, because emplace would otherwise hand back the existing room.
ParleyRoom* ParleyGameRole::MakeRoom(ParleyConnection& connection,
                                     const ParleyOperationRequest& request, const std::string& name,
                                     const ParleyRequestContext& context, int32_t now)
{
    const size_t reserved = m_Master != nullptr ? m_Master->ReservationCount(now) : 0;
    const bool ownReservation = m_Master != nullptr && m_Master->IsReserved(name, now);
    // Reserved names count as rooms, but a reservation for this very name is about to become the
    // room and must not count twice. With a limit of 64, 60 rooms and 4 reservations leave no
    // place for a new name, while the holder of one of the four gives 63 and passes. The client's
    // present room still counts, as it is left only later.
    if (m_Rooms.size() + reserved - (ownReservation ? 1 : 0) >= kParleyMaxRooms)
    {
        Answer(connection, request.code, ParleyReturnCode::TooManyRooms, context,
               "the server holds 64 rooms");
        return nullptr;
    }
    // Released only after the limit check, so a refused attempt keeps its reservation.
    if (m_Master != nullptr)
        m_Master->Release(name);
    ParleyRoom& room = m_Rooms.emplace(name, ParleyRoom(name)).first->second;
    if (const ParleyValue* properties =
            request.parameters.FindTable(ParleyParameter::GameProperties))
        ParleyRoom::Merge(&room.Properties(), *properties);
    ++m_Settings.roomsCreated;
    return &room;
}

// The order matters to the joining client: first the answer with its actor number and the room's
// state, then the join event, then the cached events. The actor has already been added, so the
// actor table includes it.
void ParleyGameRole::AnswerJoin(ParleyConnection& connection, ParleyRoom& room,
                                const ParleyActor& actor, const ParleyOperationRequest& request,
                                const ParleyRequestContext& context)
{
    ParleyOperationResponse response;
    response.code = request.code;
    response.parameters.Set(ParleyParameter::ActorNr, ParleyValue::Integer(actor.number));
    response.parameters.Set(ParleyParameter::GameProperties, room.Properties());
    response.parameters.Set(ParleyParameter::ActorProperties, room.ActorTable(nullptr, nullptr));
    // The name may have been generated, and the client has to learn it from this answer.
    if (request.code == ParleyOperation::CreateGame)
        response.parameters.Set(ParleyParameter::GameId, ParleyValue::String(room.Name()));
    connection.SendResponse(response, context);

    ParleyEvent joined = ActorEvent(ParleyEventCode::Join, actor.number);
    joined.parameters.Set(ParleyParameter::ActorProperties, actor.properties);
    // The joining client is among the actors by now and gets its own join event too.
    for (const auto& [number, other] : room.Actors())
        other.connection->SendEvent(joined, context.channel, true);
    for (const ParleyCachedEvent& cached : room.Cache())
        connection.SendEvent(CachedEventFor(cached), context.channel, true);
}

// Can be called for a client in no room and then does nothing more than clear the name. The last
// actor to leave takes the room with it, and any pointer to that room is invalid afterwards.
void ParleyGameRole::Leave(ParleyConnection& connection)
{
    ParleyRoom* room = RoomOf(connection);
    // Cleared only after RoomOf has used it for the lookup.
    connection.roomName.clear();
    if (room == nullptr)
        return;
    const int leaver = connection.actorNumber;
    connection.actorNumber = 0;
    room->RemoveActor(leaver);
    if (room->Actors().empty())
    {
        // Copied because the master role is told the name after the room itself is gone.
        const std::string name = room->Name();
        m_Rooms.erase(name);
        if (m_Master != nullptr)
            m_Master->RoomRemoved(name);
        return;
    }
    // The leaver is already out of the actor list, so only the others get this. It uses channel 0
    // because leaving may also come from a lost connection, which has no request to take a channel
    // from.
    const ParleyEvent left = ActorEvent(ParleyEventCode::Leave, leaver);
    for (const auto& [number, other] : room->Actors())
        other.connection->SendEvent(left, 0, true);
    if (m_Master != nullptr)
        m_Master->RoomChanged(*room);
}

// Only a refusal is answered. A raised event or a cache removal that succeeds gets no response.
void ParleyGameRole::RaiseEvent(ParleyConnection& connection, const ParleyOperationRequest& request,
                                const ParleyRequestContext& context)
{
    ParleyRoom* room = RoomOf(connection);
    if (room == nullptr)
    {
        Answer(connection, request.code, ParleyReturnCode::NotAllowedNow, context, "not in a room");
        return;
    }
    // Caching, receivers and actor list are also fetched as raw values, so that one present with
    // the wrong type is refused instead of passing as the default. The event code is required and
    // has no default.
    const std::optional<uint8_t> code = request.parameters.FindByte(ParleyParameter::Code);
    const ParleyValue* cacheValue = request.parameters.Find(ParleyParameter::Cache);
    const ParleyValue* receiversValue = request.parameters.Find(ParleyParameter::ReceiverGroup);
    const ParleyValue* targetsValue = request.parameters.Find(ParleyParameter::ActorList);
    const uint8_t cache = request.parameters.FindByte(ParleyParameter::Cache).value_or(0);
    const uint8_t receivers =
        request.parameters.FindByte(ParleyParameter::ReceiverGroup).value_or(0);
    std::vector<int32_t> targets;
    if (!code || (cacheValue != nullptr && cacheValue->code != 'b') ||
        (receiversValue != nullptr && receiversValue->code != 'b') ||
        (targetsValue != nullptr && !ParleyReadIntegerList(*targetsValue, &targets)) ||
        (cache != kParleyCacheNone && cache != kParleyCacheAdd && cache != kParleyCacheRemove) ||
        receivers > kParleyReceiversMasterClient)
    {
        Answer(connection, request.code, ParleyReturnCode::InvalidParameters, context,
               "bad event code, caching, receivers or actor list");
        return;
    }
    const ParleyValue* content = request.parameters.Find(ParleyParameter::Data);
    // Removal changes the cache only: no actor gets an event, and eventsRaised does not count it.
    // Content that is not a table is passed on as null.
    if (cache == kParleyCacheRemove)
    {
        room->RemoveCached(*code, targets,
                           content != nullptr && content->IsTable() ? content : nullptr);
        return;
    }
    if (cache == kParleyCacheAdd)
    {
        // Checked before anything is stored or sent, so an event refused for a full cache reaches
        // nobody.
        if (room->Cache().size() >= static_cast<size_t>(kParleyMaxCachedEvents))
        {
            Answer(connection, request.code, ParleyReturnCode::EventCacheFull, context,
                   "the room caches 10000 events");
            return;
        }
        ParleyCachedEvent cached;
        // The receivers and the actor list are not stored: AnswerJoin replays each cached event to
        // every later joiner, even if it was first meant for a few actors.
        cached.sender = connection.actorNumber;
        cached.code = *code;
        if (content != nullptr)
            cached.content = *content;
        room->Cache().push_back(std::move(cached));
    }
    ParleyEvent event;
    event.code = *code;
    if (content != nullptr)
        event.parameters.Set(ParleyParameter::Data, *content);
    event.parameters.Set(ParleyParameter::ActorNr, ParleyValue::Integer(connection.actorNumber));
    ++m_Settings.eventsRaised;
    // An actor list overrides the receiver group. With actors 1, 2 and 3 and a list of 2, 2 and 9,
    // actor 2 gets the event once, even if it is the sender, and 9 is ignored. Without a list, the
    // sender is left out unless the group is all, or it is the master client and the group asks
    // for that one.
    for (const auto& [number, actor] : room->Actors())
    {
        bool receives = false;
        if (targetsValue != nullptr)
            receives = std::count(targets.begin(), targets.end(), number) != 0;
        else if (receivers == kParleyReceiversMasterClient)
            receives = number == room->MasterClient();
        else
            receives = receivers == kParleyReceiversAll || number != connection.actorNumber;
        if (receives)
            actor.connection->SendEvent(event, context.channel, context.reliable);
    }
}

// Merges changes into one actor's properties or, when the actor number is missing or 0, into the
// room's own.
void ParleyGameRole::SetProperties(ParleyConnection& connection,
                                   const ParleyOperationRequest& request,
                                   const ParleyRequestContext& context)
{
    ParleyRoom* room = RoomOf(connection);
    const ParleyValue* changes = request.parameters.FindTable(ParleyParameter::Properties);
    const ParleyValue* actorValue = request.parameters.Find(ParleyParameter::ActorNr);
    const int target = actorValue != nullptr && actorValue->IsInteger()
                           ? static_cast<int>(actorValue->integer)
                           : 0;
    if (room == nullptr)
    {
        Answer(connection, request.code, ParleyReturnCode::NotAllowedNow, context, "not in a room");
        return;
    }
    // Stays null for the room itself, so below a null actor with a target of 0 means the room,
    // while one with any other target is an error.
    ParleyActor* actor = target != 0 ? room->FindActor(target) : nullptr;
    if (changes == nullptr || (actorValue != nullptr && !actorValue->IsInteger()) ||
        (target != 0 && actor == nullptr))
    {
        Answer(connection, request.code, ParleyReturnCode::InvalidParameters, context,
               "no property table or no such actor");
        return;
    }
    ParleyRoom::Merge(actor != nullptr ? &actor->properties : &room->Properties(), *changes);
    Answer(connection, request.code, ParleyReturnCode::Ok, context);
    // The event carries only the changes, not the merged table, and a target of 0 marks the room's
    // properties. The client that made the change is skipped, as it has its answer.
    if (request.parameters.FindBoolean(ParleyParameter::Broadcast).value_or(false))
    {
        ParleyEvent event;
        event.code = ParleyEventCode::PropertiesChanged;
        event.parameters.Set(ParleyParameter::TargetActorNr, ParleyValue::Integer(target));
        event.parameters.Set(ParleyParameter::Properties, *changes);
        for (const auto& [number, other] : room->Actors())
        {
            if (number != connection.actorNumber)
                other.connection->SendEvent(event, context.channel, true);
        }
    }
    // The master role is told only of changes to the room's own properties, not to an actor's.
    if (actor == nullptr && m_Master != nullptr)
        m_Master->RoomChanged(*room);
}

void ParleyGameRole::GetProperties(ParleyConnection& connection,
                                   const ParleyOperationRequest& request,
                                   const ParleyRequestContext& context)
{
    ParleyRoom* room = RoomOf(connection);
    if (room == nullptr)
    {
        Answer(connection, request.code, ParleyReturnCode::NotAllowedNow, context, "not in a room");
        return;
    }
    // A bit mask: 1 asks for the room's properties, 2 for the actors', and without the parameter 3
    // gives both. A value of 0 is answered with neither table.
    const uint8_t kind = request.parameters.FindByte(ParleyParameter::Properties).value_or(3);
    std::vector<int32_t> actors;
    const ParleyValue* actorList = request.parameters.Find(ParleyParameter::ActorList);
    if (actorList != nullptr && !ParleyReadIntegerList(*actorList, &actors))
    {
        Answer(connection, request.code, ParleyReturnCode::InvalidParameters, context,
               "actor list not integers");
        return;
    }
    ParleyOperationResponse response;
    response.code = request.code;
    // The parameter that returns the room's table in the answer serves in the request as the
    // filter for it, and the actor table below works the same way.
    if (kind & 1)
        response.parameters.Set(
            ParleyParameter::GameProperties,
            ParleyRoom::Filtered(room->Properties(),
                                 request.parameters.Find(ParleyParameter::GameProperties)));
    // A null list means that the request named no actors, as in AnswerJoin; a list that was sent
    // is passed on even when it is empty.
    if (kind & 2)
        response.parameters.Set(
            ParleyParameter::ActorProperties,
            room->ActorTable(actorList != nullptr ? &actors : nullptr,
                             request.parameters.Find(ParleyParameter::ActorProperties)));
    connection.SendResponse(response, context);
}
