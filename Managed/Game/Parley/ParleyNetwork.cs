using System.Collections;
using System.Collections.Generic;
using Brindle.Client.Parley;
using VektuEngine;

// The scripts' way into the realtime service: connecting, rooms, players, the message queue, the
// send rates and an offline mode in which one client plays in a room without a server. It owns
// the one peer and the hidden handler that drives it every frame. Refusals are log lines, never
// exceptions.
public static class ParleyNetwork
{
    public const string versionParley = "1.0";
    const string HandlerObjectName = "ParleyMono";
    const string DefaultPlayerNamePrefix = "Guest";
    const string OfflineRoomName = "offline room";
    // Rates are sends a second: 1 to 1000, so that every interval is a whole, positive number of
    // milliseconds.
    const int MinimumRate = 1;
    const int MaximumRate = 1000;

    public static readonly int MaxViewIds;
    public static ServerSettings serverSettings;
    public static int logVerbosity;
    public static bool offlineRoomJoined;
    public static bool cleanUpPlayerObjects;
    internal static int sendIntervalMs;
    internal static int serializeIntervalMs;
    internal static readonly ParleyHandler parleyMono;
    internal static readonly NetworkingPeer networkingPeer;
    static bool offline;
    static bool isMessageQueueRunning_;

    static ParleyNetwork()
    {
        MaxViewIds = 1000;
        serverSettings = (ServerSettings)Resources.Load(
            System.IO.Path.GetFileNameWithoutExtension(NetworkingPeer.serverSettingsAssetPath), typeof(ServerSettings));
        logVerbosity = 0;
        offline = false;
        offlineRoomJoined = false;
        cleanUpPlayerObjects = true;
        sendIntervalMs = 50;
        serializeIntervalMs = 100;
        isMessageQueueRunning_ = true;
        Application.runInBackground = true;
        var handlerObject = new GameObject();
        parleyMono = handlerObject.AddComponent<ParleyHandler>();
        handlerObject.name = HandlerObjectName;
        handlerObject.hideFlags = HideFlags.Hidden;
        networkingPeer = new NetworkingPeer(parleyMono, DefaultPlayerNamePrefix + Random.Range(1, 9999), versionParley,
                                            ConnectionProtocol.Udp);
        networkingPeer.LimitOfUnreliableCommands = 20;
        CustomTypes.Register();
    }

    public static bool connected
    {
        get { return offline || connectionState == ConnectionState.Connected; }
    }

    public static ConnectionState connectionState
    {
        get
        {
            if (offline)
                return ConnectionState.Connected;
            if (networkingPeer == null)
                return ConnectionState.Disconnected;
            switch (networkingPeer.PeerState)
            {
                case PeerConnectionState.Connecting:
                    return ConnectionState.Connecting;
                case PeerConnectionState.Connected:
                    return ConnectionState.Connected;
                case PeerConnectionState.Disconnecting:
                    return ConnectionState.Disconnecting;
                case PeerConnectionState.AwaitingInit:
                    return ConnectionState.InitializingApplication;
                default:
                    return ConnectionState.Disconnected;
            }
        }
    }

    public static PeerState connectionStateDetailed
    {
        get
        {
            if (offline)
                return PeerState.ConnectedToMaster;
            return networkingPeer == null ? PeerState.NoPeer : networkingPeer.State;
        }
    }

    // Offline, a new room object at every read while the offline room is joined.
    public static Room room
    {
        get
        {
            if (offline)
                return offlineRoomJoined ? new Room(OfflineRoomName, new System.Collections.Hashtable()) : null;
            return networkingPeer.mCurrentGame;
        }
    }

    public static ParleyPlayer player
    {
        get { return networkingPeer == null ? null : networkingPeer.mLocalActor; }
    }

    public static ParleyPlayer masterClient
    {
        get { return networkingPeer == null ? null : networkingPeer.masterClient; }
    }

    public static string playerName
    {
        get { return networkingPeer.PlayerName; }
        set { networkingPeer.PlayerName = value; }
    }

    public static ParleyPlayer[] playerList
    {
        get { return networkingPeer == null ? new ParleyPlayer[0] : networkingPeer.playerListCopy.ToArray(); }
    }

    public static ParleyPlayer[] otherPlayers
    {
        get { return networkingPeer.otherPlayerListCopy.ToArray(); }
    }

    public static bool offlineMode
    {
        get { return offline; }
        set
        {
            if (value == offline)
                return;
            if (value && connected)
            {
                Debug.LogError("Offline mode cannot be turned on while connected.");
                return;
            }
            networkingPeer.Disconnect();
            offline = value;
            if (!offline)
            {
                // The local room goes with the mode: left master, this client would stay master
                // of the next room it joins.
                offlineRoomJoined = false;
                networkingPeer.masterClient = null;
                return;
            }
            NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnConnectedToParley);
            networkingPeer.ChangeLocalID(1);
            networkingPeer.masterClient = player;
        }
    }

    public static int maxConnections
    {
        get { return room == null ? 0 : room.maxPlayers; }
        set
        {
            Room current = room;
            if (current != null)
                current.maxPlayers = (byte)value;
        }
    }

    public static int sendRate
    {
        get { return 1000 / sendIntervalMs; }
        set
        {
            if (!IsRate(value, "sendRate"))
                return;
            sendIntervalMs = 1000 / value;
            if (parleyMono != null)
                parleyMono.sendIntervalMs = sendIntervalMs;
            if (value < sendRateOnSerialize)
                sendRateOnSerialize = value;
        }
    }

    // Never above the send rate.
    public static int sendRateOnSerialize
    {
        get { return 1000 / serializeIntervalMs; }
        set
        {
            if (!IsRate(value, "sendRateOnSerialize"))
                return;
            if (value > sendRate)
            {
                Debug.LogError("sendRateOnSerialize " + value + " is above sendRate " + sendRate + ": it is " + sendRate +
                               ".");
                value = sendRate;
            }
            serializeIntervalMs = 1000 / value;
            if (parleyMono != null)
                parleyMono.serializeIntervalMs = serializeIntervalMs;
        }
    }

    static bool IsRate(int value, string what)
    {
        if (value >= MinimumRate && value <= MaximumRate)
            return true;
        Debug.LogError(what + " " + value + " refused: a rate is " + MinimumRate + " to " + MaximumRate +
                       " times a second.");
        return false;
    }

    // Paused, the peer only acknowledges, from the handler's thread.
    public static bool isMessageQueueRunning
    {
        get { return isMessageQueueRunning_; }
        set
        {
            if (value == isMessageQueueRunning_)
                return;
            networkingPeer.IsSendingOnlyAcks = !value;
            isMessageQueueRunning_ = value;
            if (!value)
                ParleyHandler.StartThread();
        }
    }

    public static double time
    {
        get
        {
            if (offline)
                return Time.time;
            return networkingPeer.ServerTimeInMilliSeconds / 1000.0;
        }
    }

    public static bool isMasterClient
    {
        get { return offline || ReferenceEquals(networkingPeer.masterClient, networkingPeer.mLocalActor); }
    }

    public static bool isNonMasterClientInGame
    {
        get { return !isMasterClient && room != null; }
    }

    public static void ConnectUsingSettings()
    {
        if (serverSettings == null)
        {
            Debug.LogError("No server settings at " + NetworkingPeer.serverSettingsAssetPath + ".");
            return;
        }
        Connect(serverSettings.serverAddress, serverSettings.serverPort, serverSettings.appId);
    }

    public static void Connect(string serverAddress, int port, string uniqueGameID)
    {
        if (port <= 0)
        {
            Debug.LogError("Connect() refused: port " + port + ".");
            return;
        }
        if (serverAddress == null || serverAddress.Length <= 2)
        {
            Debug.LogError("Connect() refused: server address '" + serverAddress + "'.");
            return;
        }
        if (networkingPeer.PeerState != PeerConnectionState.Disconnected)
        {
            Debug.LogWarning("Connect() ignored: the peer is " + networkingPeer.PeerState + ".");
            return;
        }
        if (offlineMode)
        {
            offlineMode = false;
            Debug.LogWarning("Connect() turned offline mode off.");
        }
        if (!isMessageQueueRunning)
        {
            isMessageQueueRunning = true;
            Debug.LogWarning("Connect() resumed the message queue.");
        }
        networkingPeer.Connect(serverAddress + ":" + port, uniqueGameID, 0);
    }

    public static void Disconnect()
    {
        if (networkingPeer != null)
            networkingPeer.Disconnect();
    }

    public static void InitializeSecurity()
    {
        if (offline)
            return;
        if (!connected)
        {
            Debug.LogError("InitializeSecurity() needs a connection.");
            return;
        }
        networkingPeer.EstablishEncryption();
    }

    public static void CreateRoom(string roomName)
    {
        if (roomName == "")
        {
            if (room != null)
                Debug.LogError("CreateRoom() refused: already in a room.");
            else
                Debug.LogError("CreateRoom() refused: a room needs a name.");
            return;
        }
        CreateRoom(roomName, true, true, 0);
    }

    public static void CreateRoom(string roomName, bool isVisible, bool isOpen, byte maxPlayers)
    {
        if (room != null)
        {
            Debug.LogError("CreateRoom() refused: already in a room.");
            return;
        }
        if (offline)
        {
            offlineRoomJoined = true;
            NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnCreatedRoom);
            return;
        }
        networkingPeer.OpCreateGame(roomName, isVisible, isOpen, maxPlayers, null);
    }

    public static void JoinRoom(string roomName)
    {
        if (room != null)
        {
            Debug.LogError("JoinRoom() refused: already in a room.");
            return;
        }
        if (roomName == "")
        {
            Debug.LogError("JoinRoom() refused: a room needs a name.");
            return;
        }
        if (offline)
        {
            offlineRoomJoined = true;
            NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
            return;
        }
        networkingPeer.OpJoin(roomName);
    }

    public static void JoinRandomRoom()
    {
        if (room != null)
        {
            Debug.LogError("JoinRandomRoom() refused: already in a room.");
            return;
        }
        if (offline)
        {
            offlineRoomJoined = true;
            NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
            return;
        }
        networkingPeer.OpJoinRandom(null);
    }

    public static void LeaveRoom()
    {
        if (room == null)
        {
            Debug.LogError("LeaveRoom() refused: not in a room.");
            return;
        }
        if (offline)
        {
            offlineRoomJoined = false;
            NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnLeftRoom);
            return;
        }
        networkingPeer.OpLeave();
    }

    public static Room[] GetRoomList()
    {
        if (offline || networkingPeer == null)
            return new Room[0];
        var rooms = new List<Room>(networkingPeer.gameList.Values);
        return rooms.ToArray();
    }

    // The lowest number of the local player's range not handed out yet. Once all are taken the
    // request is refused: handing out a number again would duplicate a live view's ID.
    public static ParleyViewID AllocateViewID()
    {
        Dictionary<int, ParleyViewID> allocated = networkingPeer.allocatedViewIds;
        int number = 0;
        while (allocated.ContainsKey(number))
            ++number;
        if (number >= MaxViewIds)
        {
            Debug.LogError("AllocateViewID() refused: all " + MaxViewIds + " view IDs of the local player are in use.");
            return null;
        }
        var viewID = new ParleyViewID(number, player);
        allocated.Add(number, viewID);
        return viewID;
    }

    public static void UnAllocateViewID(int id)
    {
        networkingPeer.allocatedViewIds.Remove(id);
    }

    public static void UnAllocateViewID(ParleyViewID viewID)
    {
        networkingPeer.ReleaseViewID(viewID);
    }

    public static GameObject Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
    {
        return Instantiate(prefab, position, rotation, group, null);
    }

    // The prefab given only names the resource. Every view of it, inactive ones included, takes
    // one new view ID; when the IDs run out nothing is created and those taken are released.
    public static GameObject Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group,
                                         object[] data)
    {
        if (!VerifyCanUseNetwork())
            return null;
        string prefabName = prefab == null ? "" : prefab.name;
        var resource = Resources.Load(prefabName, typeof(GameObject)) as GameObject;
        if (resource == null)
        {
            Debug.LogError("Instantiate() found no prefab \"" + prefabName + "\" among the resources.");
            return null;
        }
        ParleyView[] views = resource.GetComponentsInChildren<ParleyView>(true);
        var viewIDs = new ParleyViewID[views.Length];
        for (int i = 0; i < views.Length; ++i)
        {
            viewIDs[i] = AllocateViewID();
            if (viewIDs[i] != null)
                continue;
            for (int taken = 0; taken < i; ++taken)
                UnAllocateViewID(viewIDs[taken]);
            return null;
        }
        Hashtable record = networkingPeer.SendInstantiate(prefabName, position, rotation, group, viewIDs, data);
        return networkingPeer.DoInstantiate(record, networkingPeer.mLocalActor, resource);
    }

    public static void Destroy(int viewID)
    {
        Destroy(ParleyView.Find(viewID));
    }

    public static void Destroy(ParleyView view)
    {
        if (view != null && view.owner != null)
            networkingPeer.DestroyParleyView(view);
        else
            Debug.LogError("Destroy() of " + (view == null ? "no view" : view.ToString()) +
                           " refused: the view does not exist or has no owner.");
    }

    public static void Destroy(GameObject go)
    {
        networkingPeer.RemoveInstantiatedGO(go);
    }

    public static void DestroyPlayerObjects(ParleyPlayer destroyPlayer)
    {
        if (VerifyCanUseNetwork())
            networkingPeer.DestroyPlayerObjects(destroyPlayer);
    }

    public static void RemoveAllInstantiatedObjects(ParleyPlayer targetPlayer)
    {
        if (VerifyCanUseNetwork())
            networkingPeer.RemoveAllInstantiatedObjectsByPlayer(targetPlayer);
    }

    public static void RemoveAllInstantiatedObjects()
    {
        networkingPeer.RemoveAllInstantiatedObjects();
    }

    public static void SetReceivingEnabled(int group, bool enabled)
    {
        if (VerifyCanUseNetwork())
            networkingPeer.SetReceivingEnabled(group, enabled);
    }

    public static void SetSendingEnabled(int group, bool enabled)
    {
        if (VerifyCanUseNetwork())
            networkingPeer.SetSendingEnabled(group, enabled);
    }

    public static void SetLevelPrefix(int prefix)
    {
        if (VerifyCanUseNetwork())
            networkingPeer.SetLevelPrefix(prefix);
    }

    public static void RPC(ParleyView view, string methodName, ParleyTargets target, object[] parameters)
    {
        if (CanCallRemotely(methodName))
            networkingPeer.RPC(view, methodName, target, parameters);
    }

    public static void RPC(ParleyView view, string methodName, ParleyPlayer targetPlayer, object[] parameters)
    {
        if (CanCallRemotely(methodName))
            networkingPeer.RPC(view, methodName, targetPlayer, parameters);
    }

    static bool CanCallRemotely(string methodName)
    {
        if (!VerifyCanUseNetwork())
            return false;
        if (room != null)
            return true;
        Debug.LogWarning("RPC " + methodName + " not sent: not in a room.");
        return false;
    }

    public static void RemoveRPCs()
    {
        if (VerifyCanUseNetwork())
            networkingPeer.RemoveRPCsOfLocalPlayer();
    }

    public static void RemoveRPCs(ParleyView view)
    {
        if (VerifyCanUseNetwork())
            networkingPeer.RemoveRPCs(view);
    }

    public static void RemoveRPCsInGroup(int group)
    {
        if (VerifyCanUseNetwork())
            networkingPeer.RemoveRPCsInGroup(group);
    }

    public static int GetPing()
    {
        return networkingPeer.RoundTripTime;
    }

    public static void SendOutgoingCommands()
    {
        if (!VerifyCanUseNetwork())
            return;
        while (networkingPeer.SendOutgoingCommands())
        {
        }
    }

    // Only the master client's request is obeyed by the others; it goes out anyway.
    public static void CloseConnection(ParleyPlayer kickPlayer)
    {
        if (!VerifyCanUseNetwork())
            return;
        if (!player.isMasterClient)
            Debug.LogError("CloseConnection() is obeyed only from the master client.");
        if (kickPlayer == null)
        {
            Debug.LogError("CloseConnection() needs a player.");
            return;
        }
        networkingPeer.OpRaiseEvent(EventCode.CloseConnection, null, true, 0, new[] {kickPlayer.ID});
    }

    public static bool VerifyCanUseNetwork()
    {
        if (networkingPeer != null && (offline || connected))
            return true;
        Debug.LogError("The network cannot be used: not connected and not offline.");
        return false;
    }
}
