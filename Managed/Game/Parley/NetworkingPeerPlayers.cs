using System.Collections;
using System.Collections.Generic;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;
using VektuEngine;

// The players of the room, kept in the actors table and the two lists beside it, the local
// player's number and name, and the master client: the player with the lowest actor number, who
// stays master while it remains in the room.
public partial class NetworkingPeer
{
    // Every event code, in a request that removes cached events.
    const byte AnyEventCode = 0;

    // A second player under a number already taken is refused; the first one stays.
    public void AddNewPlayer(int ID, ParleyPlayer player)
    {
        if (!actors.ContainsKey(ID))
        {
            actors[ID] = player;
            playerListCopy.Add(player);
            if (!player.isLocal)
                otherPlayerListCopy.Add(player);
        }
        else
            Debug.LogError("A player with actor number " + ID + " is in the room already; " + player + " is not added.");
        if (!player.isLocal)
            ResetParleyViewsOnSerialize();
    }

    // The local views' last sent states are forgotten, so that a newcomer gets their full state.
    public void ResetParleyViewsOnSerialize()
    {
        foreach (ParleyView view in parleyViews.Values)
        {
            if (view != null && ReferenceEquals(view.owner, mLocalActor))
                view.lastSentData = null;
        }
    }

    public ParleyPlayer GetPlayerWithID(int number)
    {
        ParleyPlayer player;
        return actors.TryGetValue(number, out player) ? player : null;
    }

    public void ChangeLocalID(int newID)
    {
        if (mLocalActor == null)
        {
            Debug.LogWarning("No local player to change to actor number " + newID + " (" + mLocalActor +
                             ", actors missing: " + (actors == null) + ").");
            return;
        }
        actors.Remove(mLocalActor.ID);
        mLocalActor.ChangeLocalID(newID);
        actors[newID] = mLocalActor;
        if (!playerListCopy.Contains(mLocalActor))
            playerListCopy.Add(mLocalActor);
    }

    // While joining the name waits until the room is entered.
    public void SendPlayerName()
    {
        if (State == global::PeerState.Joining)
        {
            nameUpdatePending = true;
            return;
        }
        if (mLocalActor == null)
            return;
        mLocalActor.name = playerName;
        var properties = new Hashtable();
        properties[ActorProperties.PlayerName] = playerName;
        OpSetPropertiesOfActor(mLocalActor.ID, properties, true, 0);
        nameUpdatePending = false;
    }

    public void HandleEventLeave(int actorID)
    {
        ParleyPlayer leaving = actorID < 0 ? null : GetPlayerWithID(actorID);
        if (leaving == null)
        {
            DebugLine(DebugLevel.Warning, "A player left who is not in the room: actor " + actorID + ".");
            return;
        }
        SendMonoMessage(ParleyNetworkingMessage.OnParleyPlayerDisconnected, leaving);
        DebugLine(DebugLevel.Info, "Actor " + actorID + " left the room.");
        if (ParleyNetwork.cleanUpPlayerObjects)
            DestroyPlayerObjects(leaving);
        playerListCopy.Remove(leaving);
        if (!leaving.isLocal)
            otherPlayerListCopy.Remove(leaving);
        actors.Remove(actorID);
        if (ReferenceEquals(masterClient, leaving))
            masterClient = null;
        CheckMasterClient();
        if (ReferenceEquals(masterClient, mLocalActor) && ParleyNetwork.cleanUpPlayerObjects)
            RemoveCompleteCacheOfPlayer(actorID);
    }

    public void CheckMasterClient()
    {
        if (masterClient != null && actors.ContainsKey(masterClient.ID))
            return;
        ParleyPlayer lowest = null;
        foreach (KeyValuePair<int, ParleyPlayer> entry in actors)
        {
            if (lowest == null || entry.Key < lowest.ID)
                lowest = entry.Value;
        }
        if (lowest == null)
            return;
        masterClient = lowest;
        SendMonoMessage(ParleyNetworkingMessage.OnMasterClientSwitched, masterClient);
    }

    // The room's cache forgets every event the player sent.
    public void RemoveCompleteCacheOfPlayer(int actorNumber)
    {
        OpRaiseEvent(AnyEventCode, null, true, 0, new[] {actorNumber}, EventCaching.RemoveMatchingFromCache);
    }
}
