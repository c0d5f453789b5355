using VektuEngine;

// Objects by identity, networked creation and removal, and the join of a new player. On the
// engine back end every networked object gets a group of its own, so that its buffered calls
// go with it when it is destroyed.
public partial class Bs
{
    const int GroupCount = 32;

    // A view identity of the other back end's kind, or one no view carries, gives null.
    public static T ToObject<T>(object id) where T : Component
    {
        Component view = null;
        if (vektu)
        {
            if (id is NetworkViewID)
                view = NetworkView.Find((NetworkViewID)id);
        }
        else
        {
            ParleyViewID parleyID = id as ParleyViewID;
            if (parleyID != null)
                view = ParleyView.Find(parleyID.ID);
        }
        return view == null ? null : view.GetComponent<T>();
    }

    public Object NetworkInstantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
    {
        if (!vektu)
            return ParleyNetwork.Instantiate(prefab, position, rotation, group);
        networkGroups[0] = true;
        int free = System.Array.IndexOf(networkGroups, false);
        if (free < 0)
        {
            Debug.LogError("NetworkInstantiate of " + name + ": all " + (GroupCount - 1) +
                           " groups are taken; nothing was created.");
            return null;
        }
        networkGroups[free] = true;
        if (EnableLogging)
            Debug.Log("NetworkInstantiate by " + name + " in group " + free);
        GameObject made = Network.Instantiate(prefab, position, rotation, free) as GameObject;
        if (made == null)
        {
            networkGroups[free] = false;
            return null;
        }
        made.GetComponent<NetworkView>().RPC(nameof(SetGroup), RPCMode.AllPeers, free);
        return made;
    }

    public void NetworkDestroy()
    {
        if (EnableLogging)
            Debug.Log("NetworkDestroy " + cachedGameObject.name);
        if (vektu)
            cachedNetworkView.RPC(nameof(Destroy), RPCMode.AllPeersBuffered);
        else
            ParleyNetwork.Destroy(cachedGameObject);
    }

    // A group outside 0 to 31 is taken for 0: the object still goes. An object without an engine
    // view has no group to free.
    [RPC]
    public void Destroy()
    {
        if (cachedNetworkView != null && cachedNetworkView.isMine)
        {
            int group = cachedNetworkView.group;
            if (group <= 0 || group >= GroupCount)
            {
                if (EnableLogging)
                    Debug.LogWarning("Destroy of " + name + ": its view has no group of its own.");
            }
            else
            {
                Network.RemoveRPCs(cachedNetworkView.owner, group);
                networkGroups[group] = false;
            }
        }
        Destroy(cachedGameObject);
    }

    [RPC]
    public void SetGroup(int group)
    {
        if (cachedNetworkView != null)
            cachedNetworkView.group = group;
    }

    public void LeaveRoom()
    {
        if (vektu)
            Network.Disconnect();
        else
            ParleyNetwork.LeaveRoom();
    }

    public void OnPlayerConnected(NetworkPlayer player)
    {
        if (Network.isServer && cachedNetworkView != null)
            cachedNetworkView.RPC(nameof(SetGroup), player, cachedNetworkView.group);
        lastNetworkPlayer = player;
        OnPlConnected();
    }

    public void OnParleyPlayerConnected(ParleyPlayer player)
    {
        lastParleyPlayer = player;
        if (ParleyNetwork.isMasterClient)
            OnPlConnected();
    }
}
