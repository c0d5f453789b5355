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
