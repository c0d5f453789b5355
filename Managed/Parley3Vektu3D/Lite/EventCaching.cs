namespace Brindle.Client.Parley.Lite
{
    // What the room does with a raised event's copy for players who join later; passed to the
    // server unchanged, and not sent at all when 0.
    public enum EventCaching : byte
    {
        LeaveCache = 0,
        StoreInCache = 4,
        RemoveMatchingFromCache = 6,
    }
}
