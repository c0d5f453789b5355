// The identifiers of the game's windows, one per window that can be open at a time.
public enum WindowEnum
{
    Menu,
    Settings,
    Account,
    Teams,
    Popup,
    Score,
}
