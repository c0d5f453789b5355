// Who receives a remote call, whether the room keeps it for players who join later, and whether
// the caller runs it too.
public enum ParleyTargets
{
    All = 0,
    Others = 1,
    MasterClient = 2,
    AllBuffered = 3,
    OthersBuffered = 4,
}
