namespace VektuEngine
{
    // Whether a message must find a receiver; the engine does not report missing receivers.
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1,
    }
}
