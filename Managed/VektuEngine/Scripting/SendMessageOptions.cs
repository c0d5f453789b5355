namespace VektuEngine
{
    // Whether a message must find a receiver; the engine does not report missing receivers.
    public enum SendMessageOptions
    {
        ReceiverExpected = 0,
        ReceiverOptional = 1,
    }
}
