namespace Brindle.Client.Parley.Lite
{
    // Who in the room receives a raised event; passed to the server unchanged, and not sent at all
    // when 0.
    public enum ReceiverGroup : byte
    {
        OtherPlayers = 0,
        RoomMaster = 2,
    }
}
