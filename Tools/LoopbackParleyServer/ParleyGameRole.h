#pragma once

#include "Tools/LoopbackParleyServer/ParleyConnection.h"
#include "Tools/LoopbackParleyServer/ParleyRoleSettings.h"
#include "Tools/LoopbackParleyServer/ParleyRoom.h"

#include <map>
#include <string>
#include <vector>

class ParleyMasterRole;

// The game role: rooms, their players and properties, and the relay and caching of the events
// players raise. A joiner gets its answer, then the join event that every player gets, then the
// room's cached events in the order they were raised. A room goes when its last player leaves.
class ParleyGameRole
{
public:
    explicit ParleyGameRole(ParleyRoleSettings& settings);
    void SetMasterRole(ParleyMasterRole* master) { m_Master = master; }

    void Added(ParleyConnection& connection);
    // Leaves the client's room as a leave would, without an answer.
    void Removed(ParleyConnection& connection);
    void Handle(ParleyConnection& connection, const ParleyOperationRequest& request,
                const ParleyRequestContext& context, int32_t now);

    const std::map<std::string, ParleyRoom>& Rooms() const { return m_Rooms; }
    const ParleyRoom* FindRoom(const std::string& name) const;
    size_t ConnectionCount() const { return m_Connections.size(); }

private:
    enum class JoinMode
    {
        Create,
        Join,
        JoinOrCreate,
    };

    void Enter(ParleyConnection& connection, const ParleyOperationRequest& request,
               const ParleyRequestContext& context, JoinMode mode, int32_t now);
    ParleyRoom* MakeRoom(ParleyConnection& connection, const ParleyOperationRequest& request,
                         const std::string& name, const ParleyRequestContext& context, int32_t now);
    void AnswerJoin(ParleyConnection& connection, ParleyRoom& room, const ParleyActor& actor,
                    const ParleyOperationRequest& request, const ParleyRequestContext& context);
    void Leave(ParleyConnection& connection);
    void RaiseEvent(ParleyConnection& connection, const ParleyOperationRequest& request,
                    const ParleyRequestContext& context);
    void SetProperties(ParleyConnection& connection, const ParleyOperationRequest& request,
                       const ParleyRequestContext& context);
    void GetProperties(ParleyConnection& connection, const ParleyOperationRequest& request,
                       const ParleyRequestContext& context);
    ParleyRoom* RoomOf(ParleyConnection& connection);
    std::string NewRoomName(int32_t now);

    ParleyRoleSettings& m_Settings;
    ParleyMasterRole* m_Master = nullptr;
    std::vector<ParleyConnection*> m_Connections;
    std::map<std::string, ParleyRoom> m_Rooms;
    int m_GeneratedNames = 0;
};
