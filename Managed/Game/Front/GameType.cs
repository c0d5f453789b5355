// The kinds of match; the member names are also the texts room names carry.
public enum GameType
{
    Survival = 0,
    TeamDeathMatch = 1,
    Offline = 2,
    Normal = 3,
    ZombieMatch = 4,
}
