using System.Collections;
using Brindle.Client.Parley;
using VektuEngine;

// The server's unsolicited messages: players joining and leaving, changed properties, the lobby's
// room list, the queue, statistics, node information and the events the clients raise for each
// other. Each is handled, then goes to the external listener.
public partial class NetworkingPeer
{
    // The game loader's development logging setting.
    internal static bool loaderLoggingEnabled
    {
        get { return Bs.EnableLogging; }
    }

    public virtual void OnEvent(EventData parleyEvent)
    {
        DebugLine(DebugLevel.Info, parleyEvent.ToString());
        string source = "Event " + parleyEvent.Code;
        int actorNumber;
        if (!TryReadOptional(parleyEvent[ParameterCode.ActorNr], source, ParameterCode.ActorNr, out actorNumber))
            actorNumber = -1;
        ParleyPlayer sender = GetPlayerWithID(actorNumber);
        HandleEvent(parleyEvent, source, actorNumber, sender);
        externalListener.OnEvent(parleyEvent);
    }

    void HandleEvent(EventData parleyEvent, string source, int actorNumber, ParleyPlayer sender)
    {
        switch (parleyEvent.Code)
        {
            case EventCode.RemoteCall:
            case EventCode.ViewUpdates:
            case EventCode.Instantiation:
                GameEvent(parleyEvent, source, sender);
                break;
            case EventCode.CloseConnection:
                CloseConnectionRequested(sender, actorNumber);
                break;
            case EventCode.Destroy:
                DestroyRequested(parleyEvent, source, sender, actorNumber);
                break;
            case EventCode.NodeInfo:
                NodeInformation(parleyEvent, source);
                break;
            case EventCode.AppStats:
                ApplicationStatistics(parleyEvent, source);
                break;
            case EventCode.QueueState:
                QueueStateChanged(parleyEvent, source);
                break;
            case EventCode.GameListUpdate:
                RoomListReceived(parleyEvent, source, true);
                break;
            case EventCode.GameList:
                RoomListReceived(parleyEvent, source, false);
                break;
            case EventCode.PropertiesChanged:
                PropertiesChanged(parleyEvent, source);
                break;
            case EventCode.Leave:
                HandleEventLeave(actorNumber);
                break;
            case EventCode.Join:
                PlayerJoined(parleyEvent, source, actorNumber, sender);
                break;
            default:
                Debug.LogError("Unexpected event: " + parleyEvent.ToStringFull());
                break;
        }
    }

    void GameEvent(EventData parleyEvent, string source, ParleyPlayer sender)
    {
        Hashtable content;
        if (!TryReadRequired(parleyEvent[ParameterCode.Data], source, ParameterCode.Data, out content))
            return;
        if (parleyEvent.Code == EventCode.RemoteCall)
            ExecuteRPC(content, sender);
        else if (parleyEvent.Code == EventCode.ViewUpdates)
            ReadOnSerialize(content, sender);
        else
            DoInstantiate(content, sender, null);
    }

    // Only the master client may send a player away.
    void CloseConnectionRequested(ParleyPlayer sender, int actorNumber)
    {
        if (sender != null && ReferenceEquals(sender, masterClient))
        {
            ParleyNetwork.LeaveRoom();
            return;
        }
        Debug.LogError("Ignored a request to leave the room from actor " + actorNumber + " (" + sender +
                       "), who is not the master client.");
    }

    void DestroyRequested(EventData parleyEvent, string source, ParleyPlayer sender, int actorNumber)
    {
        Hashtable content;
        int viewNumber;
        if (!TryReadRequired(parleyEvent[ParameterCode.Data], source, ParameterCode.Data, out content) ||
            !TryReadRequired(content[(byte)0], source + " content", 0, out viewNumber))
            return;
        if (DestroyParleyViewOfEvent(viewNumber, sender))
            return;
        if (Application.isEditor && loaderLoggingEnabled)
            Debug.LogError("Ignored the destruction of view " + viewNumber + " by actor " + actorNumber +
                           ": the view or the player is unknown.");
    }

    void NodeInformation(EventData parleyEvent, string source)
    {
        byte current;
        byte target;
        if (!TryReadRequired(parleyEvent[ParameterCode.CurrentNode], source, ParameterCode.CurrentNode, out current) ||
            !TryReadRequired(parleyEvent[ParameterCode.TargetNode], source, ParameterCode.TargetNode, out target))
            return;
        if (current == target)
            node = target;
        else
            SwitchNode(target);
    }

    void ApplicationStatistics(EventData parleyEvent, string source)
    {
        int count;
        if (TryReadRequired(parleyEvent[ParameterCode.PeerCount], source, ParameterCode.PeerCount, out count))
            mPeerCount = count;
        if (TryReadRequired(parleyEvent[ParameterCode.GameCount], source, ParameterCode.GameCount, out count))
            mGameCount = count;
        if (TryReadRequired(parleyEvent[ParameterCode.MasterPeerCount], source, ParameterCode.MasterPeerCount,
                            out count))
            mMasterCount = count;
    }

    // The end of the queue leaves the client authenticated, outside the lobby.
    void QueueStateChanged(EventData parleyEvent, string source)
    {
        int position;
        if (TryReadRequired(parleyEvent[ParameterCode.Position], source, ParameterCode.Position, out position))
            mQueuePosition = position;
        if (mQueuePosition == 0)
            State = global::PeerState.Authenticated;
    }

    // An update removes the rooms flagged as removed; a full list replaces the old one and enters
    // every room it names.
    void RoomListReceived(EventData parleyEvent, string source, bool isUpdate)
    {
        Hashtable rooms;
        if (!TryReadRequired(parleyEvent[ParameterCode.GameList], source, ParameterCode.GameList, out rooms))
            return;
        if (!isUpdate)
            gameList = new System.Collections.Generic.Dictionary<string, Room>();
        foreach (DictionaryEntry entry in rooms)
        {
            var name = entry.Key as string;
            var properties = entry.Value as Hashtable;
            if (name == null || properties == null)
            {
                DebugLine(DebugLevel.Error, source + ": skipped the room list entry " + entry.Key +
                                                ", not a room name and a table.");
                continue;
            }
            var room = new Room(name, properties);
            if (isUpdate && room.removedFromList)
                gameList.Remove(name);
            else
                gameList[name] = room;
        }
        SendMonoMessage(isUpdate ? ParleyNetworkingMessage.OnReceivedRoomListUpdate
                                 : ParleyNetworkingMessage.OnReceivedRoomList);
    }

    // Target actor 0 is the room.
    void PropertiesChanged(EventData parleyEvent, string source)
    {
        int target;
        Hashtable properties;
        if (!TryReadRequired(parleyEvent[ParameterCode.TargetActorNr], source, ParameterCode.TargetActorNr,
                             out target) ||
            !TryReadRequired(parleyEvent[ParameterCode.Properties], source, ParameterCode.Properties, out properties))
            return;
        if (target == 0)
            readoutStandardProperties(properties, null, 0);
        else
            readoutStandardProperties(null, properties, target);
    }

    // The local player's own join is the sign that the room is entered.
    void PlayerJoined(EventData parleyEvent, string source, int actorNumber, ParleyPlayer sender)
    {
        Hashtable properties;
        if (actorNumber < 0)
        {
            if (parleyEvent[ParameterCode.ActorNr] == null)
                ReportBadValue(null, source, ParameterCode.ActorNr, typeof(int));
            return;
        }
        if (!TryReadRequired(parleyEvent[ParameterCode.ActorProperties], source, ParameterCode.ActorProperties,
                             out properties))
            return;
        object nameValue = properties[ActorProperties.PlayerName];
        string name;
        if (!TryReadOptional(nameValue, source + " player properties", ActorProperties.PlayerName, out name) &&
            nameValue != null)
            return;
        if (sender == null)
        {
            var joined = new ParleyPlayer(mLocalActor.ID == actorNumber, actorNumber, name);
            joined.CacheProperties(properties);
            AddNewPlayer(actorNumber, joined);
        }
        if (mCurrentGame != null)
            mCurrentGame.playerCount = actors.Count;
        ParleyPlayer player = GetPlayerWithID(actorNumber);
        if (ReferenceEquals(player, mLocalActor))
            SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
        else
            SendMonoMessage(ParleyNetworkingMessage.OnParleyPlayerConnected, player);
    }

}
