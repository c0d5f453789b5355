namespace VektuEngine
{
    // Which states a play or cross-fade stops or fades out: those of the played state's layer,
    // or those of every layer.
    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAll = 4,
    }
}
