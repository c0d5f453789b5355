namespace Brindle.Client.Parley
{
    // A peer's connection state as PeerState reports it.
    public enum PeerConnectionState : byte
    {
        Disconnected = 0,
        Connecting = 1,
        Connected = 3,
        Disconnecting = 4,
        // Reported in place of Connected until the server has answered the init request.
        AwaitingInit = 10,
    }
}
