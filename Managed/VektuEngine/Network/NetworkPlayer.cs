namespace VektuEngine
{
    // One connected peer, by the player index the network manager gave it; -1 is nobody. It
    // crosses to the engine as its index alone.
    public struct NetworkPlayer
    {
        internal int index;
    }
}
