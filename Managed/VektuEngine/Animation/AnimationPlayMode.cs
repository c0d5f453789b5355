namespace VektuEngine
{
    // A play mode that may also ask for a queued play behind the playing states.
    public enum AnimationPlayMode
    {
        StopSameLayer = 0,
        Queue = 1,
        StopAll = 4,
    }
}
