using System.Collections;
using System.Collections.Generic;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;
using VektuEngine;

// The client's one connection to the load-balanced service and the state machine above the
// transport: master server, authentication, lobby, the switch to a room's game server and back.
// It is the transport's listener and passes everything on to its external listener (the
// handler) once it has handled it.
public partial class NetworkingPeer : LoadbalancingPeer, IParleyPeerListener
{
    public static string serverSettingsAssetPath = "Assets/Parley/Resources/ParleyServerSettings.asset";

    public string appVersion;
    public string appId;
    public string masterServerAddress;
    string playerName;
    readonly IParleyPeerListener externalListener;
    public Dictionary<int, ParleyPlayer> actors = new Dictionary<int, ParleyPlayer>();
    public List<ParleyPlayer> playerListCopy = new List<ParleyPlayer>();
    public List<ParleyPlayer> otherPlayerListCopy = new List<ParleyPlayer>();
    public ParleyPlayer masterClient;
    public Dictionary<string, Room> gameList = new Dictionary<string, Room>();
    public Dictionary<int, GameObject> instantiations = new Dictionary<int, GameObject>();
    public List<int> receivingDisabledGroups = new List<int>();
    public List<int> sendingDisabledGroups = new List<int>();
    public byte node;
    public int lastJoinType;
    public bool nameUpdatePending;
    public ushort lastInstantiationNumber;
    public int activeLevelPrefix = -1;

    public NetworkingPeer(IParleyPeerListener listener, string playerName, string appVersion,
                          ConnectionProtocol protocolType)
        : base(listener, protocolType)
    {
        Listener = this;
        externalListener = listener;
        PlayerName = playerName;
        mLocalActor = new ParleyPlayer(true, -1, playerName);
        AddNewPlayer(mLocalActor.ID, mLocalActor);
        State = global::PeerState.Idle;
        this.appVersion = appVersion;
    }

    public global::PeerState State { get; set; }
    public Room mRoomToGetInto { get; set; }
    public ParleyPlayer mLocalActor { get; set; }
    public string mGameserver { get; set; }
    public int mQueuePosition { get; set; }
    public int mMasterCount { get; set; }
    public int mGameCount { get; set; }
    public int mPeerCount { get; set; }

    public Room mCurrentGame
    {
        get { return mRoomToGetInto != null && mRoomToGetInto.IsLocalClientInside ? mRoomToGetInto : null; }
    }

    // Empty and unchanged names are ignored. A name set while joining goes out once the room is
    // entered.
    public string PlayerName
    {
        get { return playerName; }
        set
        {
            if (string.IsNullOrEmpty(value) || value == playerName)
                return;
            if (mLocalActor != null)
                mLocalActor.name = value;
            playerName = value;
            if (mCurrentGame != null || State == global::PeerState.Joining)
                SendPlayerName();
        }
    }

    // The first address given stays the master's: the peer returns there after every room.
    public override bool Connect(string serverAddress, string applicationName, byte node)
    {
        if (State == global::PeerState.Disconnecting)
        {
            Debug.LogError("Connect() to '" + serverAddress + "' refused: the peer is still disconnecting.");
            return false;
        }
        if (string.IsNullOrEmpty(masterServerAddress))
            masterServerAddress = serverAddress;
        appId = applicationName;
        State = global::PeerState.ConnectingToMaster;
        return ConnectTransport(serverAddress, applicationName, node);
    }

    // The transport's connect, which every state change to a server goes through.
    internal virtual bool ConnectTransport(string serverAddress, string applicationName, byte node)
    {
        return base.Connect(serverAddress, applicationName, node);
    }

    internal virtual void DisconnectTransport()
    {
        base.Disconnect();
    }

    public override void Disconnect()
    {
        if (PeerState == PeerConnectionState.Disconnected)
        {
            DebugReturn(DebugLevel.Warning, "Disconnect() ignored: already disconnected, in state " + State + ".");
            return;
        }
        DisconnectTransport();
        State = global::PeerState.Disconnecting;
        LeftRoomCleanup();
    }

    public void DisconnectFromMaster()
    {
        DisconnectTransport();
        State = global::PeerState.LeavingMaster;
    }

    public void DisconnectFromGameServer()
    {
        DisconnectTransport();
        State = global::PeerState.LeavingGameServer;
        LeftRoomCleanup();
        SendMonoMessage(ParleyNetworkingMessage.OnLeftRoom);
    }

    public void SwitchNode(byte node)
    {
        Debug.Log("Switching to node " + node + ".");
        this.node = node;
        DisconnectFromGameServer();
    }

    public void LeftRoomCleanup()
    {
        mRoomToGetInto = null;
        actors = new Dictionary<int, ParleyPlayer>();
        masterClient = null;
        receivingDisabledGroups = new List<int>();
        sendingDisabledGroups = new List<int>();
        gameList = new Dictionary<string, Room>();
        lastInstantiationNumber = 0;
        playerListCopy = new List<ParleyPlayer>();
        otherPlayerListCopy = new List<ParleyPlayer>();
        ChangeLocalID(-1);
        if (!ParleyNetwork.cleanUpPlayerObjects)
            return;
        foreach (GameObject instantiated in instantiations.Values)
        {
            if (instantiated == null)
                continue;
            if (DebugOut >= DebugLevel.All)
                DebugReturn(DebugLevel.All, "Destroying the instantiated " + instantiated.name + ".");
            Object.Destroy(instantiated);
        }
        instantiations = new Dictionary<int, GameObject>();
        DestroyRoomViews();
    }

    public bool OpCreateGame(string roomName, bool isVisible, bool isOpen, byte maxPlayers, Hashtable customGameProperties)
    {
        mRoomToGetInto = new Room(roomName, customGameProperties, isVisible, isOpen, maxPlayers);
        return OpCreateGame(roomName, isVisible, isOpen, maxPlayers, customGameProperties, GetLocalActorProperties());
    }

    public bool OpJoin(string roomName)
    {
        mRoomToGetInto = new Room(roomName, null);
        return OpJoin(roomName, GetLocalActorProperties());
    }

    // The expected properties become the placeholder room's until the server names the room.
    public override bool OpJoinRandom(Hashtable expectedCustomRoomProperties)
    {
        mRoomToGetInto = new Room(null, expectedCustomRoomProperties);
        return base.OpJoinRandom(expectedCustomRoomProperties);
    }

    public virtual bool OpLeave()
    {
        if (State != global::PeerState.Joined)
        {
            DebugReturn(DebugLevel.Error, "OpLeave() refused: not in a room, in state " + State + ".");
            return false;
        }
        mRoomToGetInto = null;
        actors = new Dictionary<int, ParleyPlayer>();
        return OpCustom(OperationCode.Leave, null, true, 0);
    }

    // No event is raised offline.
    public override bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId,
                                      EventCaching cache, ReceiverGroup receivers)
    {
        if (ParleyNetwork.offlineMode)
            return false;
        return base.OpRaiseEvent(eventCode, evData, sendReliable, channelId, cache, receivers);
    }

    public override bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId,
                                      int[] targetActors, EventCaching cache)
    {
        if (ParleyNetwork.offlineMode)
            return false;
        return base.OpRaiseEvent(eventCode, evData, sendReliable, channelId, targetActors, cache);
    }

    public Hashtable GetLocalActorProperties()
    {
        var properties = new Hashtable();
        properties[ActorProperties.PlayerName] = PlayerName;
        return properties;
    }

    // Property tables of join responses, property changes and get-properties answers: the
    // current room's, then one player's (target above 0) or, by actor number, every player's.
    public void readoutStandardProperties(Hashtable gameProperties, Hashtable pActorProperties, int targetActorNr)
    {
        if (mCurrentGame != null && gameProperties != null)
            mCurrentGame.CacheProperties(gameProperties);
        if (pActorProperties == null || pActorProperties.Count == 0)
            return;
        if (targetActorNr > 0)
        {
            ParleyPlayer target = GetPlayerWithID(targetActorNr);
            if (target != null)
                target.CacheProperties(GetActorPropertiesForActorNr(pActorProperties, targetActorNr));
            return;
        }
        foreach (DictionaryEntry entry in pActorProperties)
        {
            var properties = entry.Value as Hashtable;
            if (!(entry.Key is int) || properties == null)
            {
                Debug.LogWarning("Skipped the player properties under " + entry.Key + ": not an actor number and a table.");
                continue;
            }
            int number = (int)entry.Key;
            ParleyPlayer player = GetPlayerWithID(number);
            if (player == null)
            {
                player = new ParleyPlayer(false, number, properties[ActorProperties.PlayerName] as string);
                AddNewPlayer(number, player);
            }
            player.CacheProperties(properties);
        }
    }

    // The table under the actor number, else the table itself: it then is that player's.
    public Hashtable GetActorPropertiesForActorNr(Hashtable actorProperties, int actorNr)
    {
        var properties = actorProperties[actorNr] as Hashtable;
        return properties ?? actorProperties;
    }

    public void DebugReturn(DebugLevel level, string message)
    {
        externalListener.DebugReturn(level, message);
    }

    public void OnStatusChanged(StatusCode statusCode)
    {
        if (DebugOut >= DebugLevel.Info)
            DebugReturn(DebugLevel.Info, "OnStatusChanged: " + statusCode);
        switch (statusCode)
        {
            case StatusCode.Connected:
                Connected();
                break;
            case StatusCode.Disconnected:
                Disconnected();
                break;
            case StatusCode.ConnectFailed:
            case StatusCode.ReceiveFailed:
            case (StatusCode)1039:
            case StatusCode.TimeoutDisconnected:
            case StatusCode.DisconnectedByServer:
            case StatusCode.DisconnectedByServerReason3:
            case StatusCode.DisconnectedByServerReason1:
                SendMonoMessage(ParleyNetworkingMessage.OnFailedToConnectToParley, statusCode);
                State = global::PeerState.Idle;
                break;
            case StatusCode.ProxyRefused1:
            case StatusCode.ProxyRefused2:
            case StatusCode.ProxyRefused16:
                DebugReturn(DebugLevel.Error, "The proxy refused the connection: " + statusCode + ".");
                break;
            case StatusCode.EncryptionReady:
            case StatusCode.EncryptionFailed:
                externalListener.DebugReturn(DebugLevel.Info, "Encryption: " + statusCode + ".");
                break;
            case StatusCode.OutgoingReliableQueueWarning:
            case StatusCode.OutgoingUnreliableQueueWarning:
            case StatusCode.SendFailed:
            case StatusCode.AcknowledgementQueueWarning:
            case StatusCode.SentReliableQueueWarning:
            case StatusCode.ProxyAccepted:
                break;
            default:
                DebugReturn(DebugLevel.Error, "Unexpected status " + (int)statusCode + ": " + statusCode + ".");
                break;
        }
        externalListener.OnStatusChanged(statusCode);
    }

    void Connected()
    {
        if (DebugOut >= DebugLevel.All)
            DebugReturn(DebugLevel.All, "Connected in state " + State + ".");
        if (State == global::PeerState.ConnectingToGameServer)
            State = global::PeerState.ConnectedToGameServer;
        else if (State == global::PeerState.ConnectingToMaster)
        {
            SendMonoMessage(ParleyNetworkingMessage.OnConnectedToParley);
            State = global::PeerState.ConnectedToMaster;
        }
        else
            State = global::PeerState.ReconnectedToMaster;
        if (!OpAuthenticate(appId, appVersion))
            externalListener.DebugReturn(DebugLevel.Error, "Cannot send the authentication in state " + State + ".");
    }

    void Disconnected()
    {
        if (State == global::PeerState.LeavingMaster)
        {
            if (node != 0)
                Debug.Log("Connecting to the game server's node " + node + ".");
            ConnectTransport(mGameserver, appId, node);
            State = global::PeerState.ConnectingToGameServer;
        }
        else if (State == global::PeerState.LeavingGameServer)
        {
            node = 0;
            ConnectTransport(masterServerAddress, appId, 0);
            State = global::PeerState.ReconnectingToMaster;
        }
        else
        {
            SendMonoMessage(ParleyNetworkingMessage.OnDisconnectedFromParley);
            LeftRoomCleanup();
            State = global::PeerState.Idle;
        }
    }
}
