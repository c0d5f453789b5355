// The byte keys of a room's property table; string keys are the game's own.
public class GameProperties
{
    // A byte: 0 is no limit.
    public const byte MaxPlayers = 255;
    public const byte IsVisible = 254;
    public const byte IsOpen = 253;
    // A byte.
    public const byte PlayerCount = 252;
    // The room left the lobby's list.
    public const byte Removed = 251;
}
