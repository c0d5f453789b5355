// The pages of the menu's window.
public enum MenuPage
{
    Main = 0,
    Rooms = 1,
    Maps = 2,
    Options = 3,
    Servers = 4,
    Info = 5,
    Search = 6,
    ScoreBoards = 7,
}
