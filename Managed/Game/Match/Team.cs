// The sides of a match by their number in the player records: 0 watches, 1 and 2 play.
public enum Team
{
    Spectators = 0,
    Raiders = 1,
    Guards = 2,
}
