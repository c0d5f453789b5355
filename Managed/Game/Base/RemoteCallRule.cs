// Who may send a remote call to an object.
public enum RemoteCallRule
{
    Anyone,
    // The player whose view it is (on Parley the master client for a scene view).
    Owner,
    // The authority of the match: the engine's server or Parley's master client.
    Master,
    OwnerOrMaster,
    // The player whose device controls the object: its owner, or the master once the owner has
    // left.
    Controller,
}
