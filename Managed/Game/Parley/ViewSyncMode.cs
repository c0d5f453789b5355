// How a view streams the state of its observed component; any value other than Off and
// ReliableOnChange sends unreliably.
public enum ViewSyncMode
{
    Off = 0,
    ReliableOnChange = 1,
    Unreliable = 2,
}
