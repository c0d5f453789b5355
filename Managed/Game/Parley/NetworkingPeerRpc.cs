using System.Collections;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;
using VektuEngine;

// Remote calls go out as event 200 with the calling view, the method's name, the arguments and
// the server time; calls meant for this client too run here at once, inside the call, with the
// same record. Buffered calls stay in the room's cache until removed.
public partial class NetworkingPeer
{
    public void RPC(ParleyView view, string methodName, ParleyTargets target, object[] parameters)
    {
        Hashtable record = PrepareRpc(view, methodName, target.ToString());
        if (record == null)
            return;
        record[(byte)4] = parameters;
        switch (target)
        {
            case ParleyTargets.All:
                OpRaiseEvent(EventCode.RemoteCall, record, true, 0);
                ExecuteRPC(record, mLocalActor);
                break;
            case ParleyTargets.Others:
                OpRaiseEvent(EventCode.RemoteCall, record, true, 0);
                break;
            case ParleyTargets.MasterClient:
                if (ReferenceEquals(mLocalActor, masterClient))
                    ExecuteRPC(record, mLocalActor);
                else
                    OpRaiseEvent(EventCode.RemoteCall, record, true, 0, EventCaching.LeaveCache, ReceiverGroup.RoomMaster);
                break;
            case ParleyTargets.AllBuffered:
                OpRaiseEvent(EventCode.RemoteCall, record, true, 0, EventCaching.StoreInCache, ReceiverGroup.OtherPlayers);
                ExecuteRPC(record, mLocalActor);
                break;
            case ParleyTargets.OthersBuffered:
                OpRaiseEvent(EventCode.RemoteCall, record, true, 0, EventCaching.StoreInCache, ReceiverGroup.OtherPlayers);
                break;
            default:
                Debug.LogError("RPC " + methodName + " not sent: " + (int)target + " is no target.");
                break;
        }
    }

    public void RPC(ParleyView view, string methodName, ParleyPlayer player, object[] parameters)
    {
        if (player == null)
        {
            Debug.LogError("RPC " + methodName + " not sent: no target player.");
            return;
        }
        Hashtable record = PrepareRpc(view, methodName, "player " + player);
        if (record == null)
            return;
        record[(byte)4] = parameters;
        if (ReferenceEquals(player, mLocalActor))
            ExecuteRPC(record, player);
        else
            OpRaiseEvent(EventCode.RemoteCall, record, true, 0, new[] {player.ID});
    }

    // The record without its arguments; null when the view's group may not send. The prefix goes
    // out whenever one is set, 0 included, since receivers read its absence as no prefix.
    Hashtable PrepareRpc(ParleyView view, string methodName, string target)
    {
        if (view == null)
        {
            Debug.LogError("RPC " + methodName + " not sent: no view.");
            return null;
        }
        if (sendingDisabledGroups.Contains(view.group))
            return null;
        int id = view.viewID.ID;
        if (id < 1)
            Debug.LogError("RPC " + methodName + " is sent from view " + id + " of " + view.gameObject.name +
                           ", which has no view ID.");
        DebugLine(DebugLevel.Info, "Sending RPC " + methodName + " to " + target + ".");
        var record = new Hashtable();
        record[(byte)0] = id;
        if (view.levelPrefix != NoLevelPrefix)
            record[(byte)1] = view.levelPrefix;
        record[(byte)2] = ServerTimeInMilliSeconds;
        record[(byte)3] = methodName;
        return record;
    }

    public void RemoveRPCsOfLocalPlayer()
    {
        RemoveRPCs(mLocalActor.ID);
    }

    public void RemoveRPCs(int actorNumber)
    {
        OpRaiseEvent(EventCode.RemoteCall, null, true, 0, new[] {actorNumber}, EventCaching.RemoveMatchingFromCache);
    }

    // The service removes the calls of any view on request, so another's view is only reported.
    public void RemoveRPCs(ParleyView view)
    {
        if (view == null)
            return;
        if (!ReferenceEquals(view.owner, mLocalActor))
            Debug.LogError("Removing the buffered calls of view " + view.viewID.ID + ", owned by " + view.owner +
                           (view.isSceneView ? " (a scene view)" : "") + ", not by the local player.");
        var filter = new Hashtable();
        filter[(byte)0] = view.viewID.ID;
        OpRaiseEvent(EventCode.RemoteCall, filter, true, 0, EventCaching.RemoveMatchingFromCache, ReceiverGroup.OtherPlayers);
    }

    public void RemoveRPCsInGroup(int group)
    {
        foreach (ParleyView view in new System.Collections.Generic.List<ParleyView>(parleyViews.Values))
        {
            if (view != null && view.group == group)
                RemoveRPCs(view);
        }
    }
}
