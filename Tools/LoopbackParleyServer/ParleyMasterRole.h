#pragma once

#include "Tools/LoopbackParleyServer/ParleyConnection.h"
#include "Tools/LoopbackParleyServer/ParleyRoleSettings.h"
#include "Tools/LoopbackParleyServer/ParleyRoom.h"

#include <map>
#include <string>
#include <vector>

class ParleyGameRole;

// The master role: authentication, the lobby and its room list, and the hand-over of clients to
// the game role for a room. A room named by a create here is held for its creator until the game
// role creates it (or a minute passes); rooms that are not visible are not listed.
class ParleyMasterRole
{
public:
    explicit ParleyMasterRole(ParleyRoleSettings& settings);
    void SetGameRole(const ParleyGameRole* game) { m_Game = game; }

    void Added(ParleyConnection& connection);
    void Removed(ParleyConnection& connection);
    void Handle(ParleyConnection& connection, const ParleyOperationRequest& request,
                const ParleyRequestContext& context, int32_t now);

    // From the game role: a room's list entry changed or the room went.
    void RoomChanged(const ParleyRoom& room);
    void RoomRemoved(const std::string& name);
    // Event 228 with the position to every client of the role.
    void SendQueueState(int position);

    bool IsReserved(const std::string& name, int32_t now);
    void Release(const std::string& name) { m_Reserved.erase(name); }
    size_t ReservationCount(int32_t now);
    size_t ConnectionCount() const { return m_Connections.size(); }

private:
    void JoinLobby(ParleyConnection& connection, const ParleyOperationRequest& request,
                   const ParleyRequestContext& context);
    void CreateGame(ParleyConnection& connection, const ParleyOperationRequest& request,
                    const ParleyRequestContext& context, int32_t now);
    void JoinGame(ParleyConnection& connection, const ParleyOperationRequest& request,
                  const ParleyRequestContext& context, int32_t now);
    void JoinRandomGame(ParleyConnection& connection, const ParleyOperationRequest& request,
                        const ParleyRequestContext& context);
    void SendToRoom(ParleyConnection& connection, const ParleyOperationRequest& request,
                    const std::string& name, const ParleyRequestContext& context);
    void SendAppStats(ParleyConnection& connection);
    void SendListUpdate(const std::string& name, const ParleyValue& entry);
    void ExpireReservations(int32_t now);

    ParleyRoleSettings& m_Settings;
    const ParleyGameRole* m_Game = nullptr;
    std::vector<ParleyConnection*> m_Connections;
    // Room name -> the time it was named.
    std::map<std::string, int32_t> m_Reserved;
    int m_GeneratedNames = 0;
};
