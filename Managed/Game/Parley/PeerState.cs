// Where the client is in the load-balanced service: the master, the server switch, the room.
public enum PeerState
{
    Idle = 1,
    ConnectingToMaster = 2,
    ConnectedToMaster = 3,
    QueuedOnMaster = 4,
    Authenticated = 5,
    InLobby = 6,
    LeavingMaster = 7,
    ConnectingToGameServer = 8,
    ConnectedToGameServer = 9,
    Joining = 10,
    Joined = 11,
    LeavingGameServer = 15,
    ReconnectingToMaster = 16,
    ReconnectedToMaster = 17,
    QueuedAgain = 18,
    Disconnecting = 20,
    // Only reported by the facade, when there is no peer.
    NoPeer = 21,
}
