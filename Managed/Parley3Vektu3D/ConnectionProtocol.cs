namespace Brindle.Client.Parley
{
    // The transport a peer is built on.
    public enum ConnectionProtocol : byte
    {
        Udp = 0,
        Tcp = 1,
        Http = 2,
    }
}
