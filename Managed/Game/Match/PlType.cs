// The kinds of character.
public enum PlType
{
    Soldier = 0,
    Monster = 1,
    FatMonster = 2,
    Kamikaze = 3,
}
