namespace VektuEngine
{
    // Who receives a remote call: bits 0-1 name the receivers (the value 3 is the engine's own,
    // for a call to one player); adding 4 keeps the call on the server for peers that connect
    // later.
    public enum RPCMode
    {
        ServerOnly = 0,
        OtherPeers = 1,
        AllPeers = 2,
        OtherPeersBuffered = 5,
        AllPeersBuffered = 6,
    }

    // How a network view streams its observed component.
    public enum NetworkStateSynchronization
    {
        Disabled = 0,
        ReliableDelta = 1,
        UnreliableFull = 2,
    }
}

namespace VektuEngine
{
    // The result of starting a server or a connection, and why a connection failed: the network
    // manager's own codes are negative, the others are the networking kit's failure messages.
    public enum NetworkConnectionError
    {
        NoError = 0,
        NoTargetFound = -1,
        StartFailed = -2,
        ConnectRequestRefused = -3,
        EmptyAddressList = -4,
        InternalFailure = -5,
        AttemptFailed = 15,
        AlreadyConnected = 16,
        NoFreeConnections = 18,
        KeyMismatch = 21,
        Banned = 22,
        WrongPassword = 23,
        NATTargetNotConnected = 69,
        NATTargetConnectionLost = 71,
        NATPunchthroughFailed = 73,
    }

    // What this peer is in the network.
    public enum NetworkPeerRole
    {
        Unconnected = 0,
        Server = 1,
        Client = 2,
    }

    // How reachable this device is, as the connection test found; Undetermined until it ends.
    public enum ConnectionTestResult
    {
        TestError = -2,
        Undetermined = -1,
        PrivateAddressNoNATPunchthrough = 0,
        PrivateAddressHasNATPunchthrough = 1,
        PublicAddressReachable = 2,
        PublicAddressPortBlocked = 3,
        PublicAddressNoPunchthrough = 4,
        LimitedNATPunchthroughPortRestricted = 5,
        LimitedNATPunchthroughSymmetric = 6,
        NATPunchthroughFullCone = 7,
        NATPunchthroughAddressRestrictedCone = 8,
    }

    // How much the networking prints: errors and warnings always, information from 1, every
    // message from 2.
    public enum NetworkLogLevel
    {
        Quiet = 0,
        Informational = 1,
        Complete = 2,
    }

    // Why the connection to the server ended.
    public enum NetworkDisconnection
    {
        Disconnected = 19,
        ConnectionLost = 20,
    }

    // What the master server did with this host's registration or host list request.
    public enum MasterServerEvent
    {
        RegistrationFailedNoGameType = 0,
        RegistrationFailedNoGameName = 1,
        RegistrationFailedNotRunning = 2,
        RegistrationAccepted = 3,
        HostListReceived = 4,
    }
}
