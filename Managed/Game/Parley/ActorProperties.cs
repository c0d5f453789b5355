// The byte keys of a player's property table; string keys are the game's own.
public class ActorProperties
{
    public const byte PlayerName = 255;
}
