using VektuEngine;

// Who owns an object and whether this peer is the authority, on either back end.
public partial class Bs
{
    public bool Master
    {
        get { return vektu ? Network.isServer : ParleyNetwork.isMasterClient; }
    }

    public object ViewID
    {
        get
        {
            if (vektu)
                return cachedNetworkView.viewID;
            return cachedParleyView.viewID;
        }
    }

    public int ViewID2
    {
        get { return vektu ? cachedNetworkView.viewID.GetHashCode() : cachedParleyView.viewID.ID; }
    }

    public object owner
    {
        get
        {
            if (vektu)
                return cachedNetworkView.owner;
            return cachedParleyView.owner;
        }
    }

    public int owned2
    {
        get
        {
            if (vektu)
                return cachedNetworkView.owner.GetHashCode();
            ParleyPlayer player = cachedParleyView.owner;
            return player == null ? 0 : player.ID;
        }
    }

    public object MyNetworkPlayer
    {
        get
        {
            if (vektu)
                return Network.player;
            return ParleyNetwork.player;
        }
    }

    // Characters ask several times a frame, so the answer is kept; it is asked again when the
    // view's identity changes (a transfer) or the master client switches.
    public bool IsMine
    {
        get
        {
            int id = ViewID2;
            int master = MasterNumber;
            if (!isMineCache.HasValue || isMineViewID != id || isMineMaster != master)
            {
                isMineCache = vektu ? cachedNetworkView.isMine : cachedParleyView.isMine;
                isMineViewID = id;
                isMineMaster = master;
            }
            return isMineCache.Value;
        }
    }

    public bool IsHost
    {
        get
        {
            if (vektu)
                return ViewID2 < 100;
            ParleyPlayer master = ParleyNetwork.masterClient;
            return master != null && ReferenceEquals(cachedParleyView.owner, master);
        }
    }

    public bool offlineMode
    {
        get { return ParleyNetwork.offlineMode && !vektu; }
        set { ParleyNetwork.offlineMode = value; }
    }

    // The authority's player number: the engine's server is player 0; -1 when Parley has none.
    static int MasterNumber
    {
        get
        {
            if (vektu)
                return 0;
            ParleyPlayer master = ParleyNetwork.masterClient;
            return master == null ? -1 : master.ID;
        }
    }
}
