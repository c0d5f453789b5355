namespace VektuEngine
{
    // The name of a network view on every peer: the same three words as the engine's view ID.
    // All zero is the unassigned ID.
    public struct NetworkViewID
    {
        internal int levelPrefix;
        internal int id;
        internal int type;
    }
}
