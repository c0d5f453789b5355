namespace VektuEngine
{
    // When a queued play starts: once the states it queues behind have finished, or at once.
    public enum QueueMode
    {
        CompleteOthers = 0,
        PlayNow = 2,
    }
}
