using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;
using VektuEngine;

// Networked objects: a prefab created on every client of the room with the same view IDs, from an
// instantiation record kept in the room's cache for later joiners, and destroyed everywhere with
// one destroy event per view. Records come from other players: every key is checked for its type,
// view IDs must lie in the creating actor's range, and an instantiation ID in use is refused.
public partial class NetworkingPeer
{
    const byte PrefabKey = 0;
    const byte InstantiatePositionKey = 1;
    const byte InstantiateRotationKey = 2;
    const byte GroupKey = 3;
    const byte ViewIDsKey = 4;
    const byte DataKey = 5;
    const byte TimeKey = 6;
    const byte InstantiationIDKey = 7;
    const int CounterWarningValue = 32767;
    const int InstantiationCounterRange = 65536;

    // The counter wraps; an ID whose object still lives is passed over, so a long game never
    // hands out the ID of a live object again.
    public int AllocateInstantiationId()
    {
        int id = 0;
        for (int tries = 0; tries < InstantiationCounterRange; ++tries)
        {
            ++lastInstantiationNumber;
            if (lastInstantiationNumber == CounterWarningValue)
                Debug.LogError("The instantiation counter reached " + CounterWarningValue + "; it wraps at " +
                               InstantiationCounterRange + ".");
            id = (mLocalActor.ID << 16) + lastInstantiationNumber;
            if (!HoldsLiveInstantiation(id))
                return id;
        }
        Debug.LogError("Every instantiation ID of actor " + mLocalActor.ID + " is in use.");
        return id;
    }

    bool HoldsLiveInstantiation(int id)
    {
        GameObject existing;
        return instantiations.TryGetValue(id, out existing) && existing != null;
    }

    public Hashtable SendInstantiate(string prefabName, Vector3 position, Quaternion rotation, int group,
                                     ParleyViewID[] viewIDs, object[] data)
    {
        var record = new Hashtable();
        record[PrefabKey] = prefabName;
        if (position != Vector3.zero)
            record[InstantiatePositionKey] = position;
        record[InstantiateRotationKey] = rotation;
        if (group != 0)
            record[GroupKey] = group;
        if (viewIDs != null && viewIDs.Length > 0)
            record[ViewIDsKey] = viewIDs;
        if (data != null)
            record[DataKey] = data;
        record[TimeKey] = ServerTimeInMilliSeconds;
        record[InstantiationIDKey] = AllocateInstantiationId();
        OpRaiseEvent(EventCode.Instantiation, record, true, 0, EventCaching.StoreInCache, ReceiverGroup.OtherPlayers);
        return record;
    }

    struct InstantiationRecord
    {
        public string prefabName;
        public Vector3 position;
        public Quaternion rotation;
        public int group;
        public ParleyViewID[] viewIDs;
        public object[] data;
        public int timeMs;
        public int id;
    }

    static bool TryReadInstantiation(Hashtable record, out InstantiationRecord read)
    {
        read = new InstantiationRecord {viewIDs = new ParleyViewID[0], data = new object[0]};
        if (record == null || !(record[PrefabKey] is string) || !(record[InstantiateRotationKey] is Quaternion) ||
            !(record[TimeKey] is int) || !(record[InstantiationIDKey] is int))
            return false;
        object position = record[InstantiatePositionKey];
        object group = record[GroupKey];
        object viewIDs = record[ViewIDsKey];
        object data = record[DataKey];
        if ((position != null && !(position is Vector3)) || (group != null && !(group is int)) ||
            (viewIDs != null && !(viewIDs is ParleyViewID[])) || (data != null && !(data is object[])))
            return false;
        read.prefabName = (string)record[PrefabKey];
        read.position = position == null ? Vector3.zero : (Vector3)position;
        read.rotation = (Quaternion)record[InstantiateRotationKey];
        read.group = group == null ? 0 : (int)group;
        if (viewIDs != null)
            read.viewIDs = (ParleyViewID[])viewIDs;
        if (data != null)
            read.data = (object[])data;
        read.timeMs = (int)record[TimeKey];
        read.id = (int)record[InstantiationIDKey];
        return true;
    }

    public GameObject DoInstantiate(Hashtable evData, ParleyPlayer creator, GameObject resourceGameObject)
    {
        InstantiationRecord record;
        if (!TryReadInstantiation(evData, out record))
        {
            Debug.LogError("Dropped a malformed instantiation: " + Describe(evData) + ".");
            return null;
        }
        if (receivingDisabledGroups.Contains(record.group))
            return null;
        if (!IsAcceptableInstantiation(record, creator))
            return null;
        if (resourceGameObject == null)
            resourceGameObject = Resources.Load(record.prefabName, typeof(GameObject)) as GameObject;
        if (resourceGameObject == null)
        {
            Debug.LogError("Cannot instantiate \"" + record.prefabName + "\": no such resource.");
            return null;
        }
        var created = (GameObject)Object.Instantiate(resourceGameObject, record.position, record.rotation);
        instantiations[record.id] = created;
        AssignViews(created, record);
        var info = new ParleyMessageInfo(creator, record.timeMs, null);
        foreach (MonoBehaviour script in created.GetComponentsInChildren<MonoBehaviour>())
        {
            MethodInfo spawned = GetCachedMethod(script, ReflectionMethods.OnParleySpawned);
            if (spawned != null)
                InvokeCallback(script, spawned, new object[] {info});
        }
        return created;
    }

    // The record's instantiation ID names its creating actor: its view IDs must lie in that
    // actor's range, a known sender must be that actor, and the ID may not name a live object.
    bool IsAcceptableInstantiation(InstantiationRecord record, ParleyPlayer creator)
    {
        int actorNumber = record.id >> 16;
        string refusal = null;
        if (creator != null && creator.ID != actorNumber)
            refusal = "it comes from actor " + creator.ID + ", not its creator " + actorNumber;
        else if (HoldsLiveInstantiation(record.id))
            refusal = "its instantiation ID is in use";
        foreach (ParleyViewID viewID in record.viewIDs)
        {
            if (refusal == null && (viewID == null || viewID.ID / ParleyNetwork.MaxViewIds != actorNumber))
                refusal = "view ID " + (viewID == null ? "null" : viewID.ID.ToString()) + " is not actor " +
                          actorNumber + "'s";
        }
        if (refusal == null)
            return true;
        Debug.LogError("Refused instantiation " + record.id + " of \"" + record.prefabName + "\": " + refusal + ".");
        return false;
    }

    // In the creator's order over all views, inactive ones included; a view the record has no ID
    // for stays unregistered.
    static void AssignViews(GameObject created, InstantiationRecord record)
    {
        ParleyView[] views = created.GetComponentsInChildren<ParleyView>(true);
        for (int i = 0; i < views.Length && i < record.viewIDs.Length; ++i)
        {
            views[i].viewID = record.viewIDs[i];
            views[i].group = record.group;
            views[i].instantiationData = record.data;
        }
    }

    public int GetInstantiatedObjectsId(GameObject go)
    {
        if (go == null)
        {
            DebugLine(DebugLevel.Error, "GetInstantiatedObjectsId() needs an object.");
            return -1;
        }
        int found = -1;
        foreach (KeyValuePair<int, GameObject> entry in instantiations)
        {
            if (entry.Value == go)
                found = entry.Key;
        }
        if (found == -1 && DebugOut == DebugLevel.All)
            DebugReturn(DebugLevel.All, go.name + " is no networked object.");
        return found;
    }

    public void RemoveInstantiatedGO(GameObject go)
    {
        int id = go == null ? -1 : GetInstantiatedObjectsId(go);
        if (id == -1)
        {
            if (DebugOut == DebugLevel.Error)
                DebugReturn(DebugLevel.Error, "Cannot destroy " + (go == null ? "no object" : go.name) +
                                                  ": it is no networked object.");
            return;
        }
        instantiations.Remove(id);
        // Views left without an ID by a short record are not networked and raise nothing.
        ParleyView[] views = go.GetComponentsInChildren<ParleyView>();
        bool cacheRemoved = false;
        for (int i = views.Length - 1; i >= 0; --i)
        {
            ParleyView view = views[i];
            if (view == null || view.viewID.ID < 1)
                continue;
            if (!cacheRemoved)
            {
                cacheRemoved = true;
                ParleyPlayer owner = GetPlayerWithID(OwnerNumber(view));
                if (owner != null)
                    RemoveFromServerInstantiationCache(id, owner.ID);
            }
            ReleaseViewID(view.viewID);
            DestroyParleyView(view);
        }
        DebugLine(DebugLevel.All, "Destroying the networked object " + go.name + ".");
        Object.Destroy(go);
    }

    static int OwnerNumber(ParleyView view)
    {
        return view.viewID.ID / ParleyNetwork.MaxViewIds;
    }

    // Allocation keys by the number within the local player's range, so the release does too,
    // and only for the ID handed out, however the ID was built.
    public void ReleaseViewID(ParleyViewID viewID)
    {
        if (viewID == null)
            return;
        int number = viewID.ID % ParleyNetwork.MaxViewIds;
        ParleyViewID allocated;
        if (allocatedViewIds.TryGetValue(number, out allocated) && allocated.Equals(viewID))
            allocatedViewIds.Remove(number);
    }

    public void RemoveFromServerInstantiationCache(int instantiationId, int actorNumber)
    {
        var filter = new Hashtable();
        filter[InstantiationIDKey] = instantiationId;
        OpRaiseEvent(EventCode.Instantiation, filter, true, 0, new[] {actorNumber},
                     EventCaching.RemoveMatchingFromCache);
    }

    public void RemoveFromServerInstantiationsOfPlayer(int actorNumber)
    {
        OpRaiseEvent(EventCode.Instantiation, null, true, 0, new[] {actorNumber}, EventCaching.RemoveMatchingFromCache);
    }

    public void DestroyParleyView(ParleyView view)
    {
        var record = new Hashtable();
        record[(byte)0] = view.viewID.ID;
        OpRaiseEvent(EventCode.Destroy, record, true, 0);
        DoDestroyParleyView(view);
    }

    public void DoDestroyParleyView(ParleyView view)
    {
        if (IsControlledBy(view, mLocalActor))
            RemoveRPCs(view);
        int id = GetInstantiatedObjectsId(view.gameObject);
        if (id != -1)
        {
            instantiations.Remove(id);
            if (Application.isEditor && loaderLoggingEnabled)
                Debug.Log("Removed instantiation " + id + " with its view " + view.viewID.ID + ".");
        }
        DebugLine(DebugLevel.All, "Destroying the object of view " + view.viewID.ID + ": " + view.gameObject.name + ".");
        // Out of the table at once: the object stands until the frame's end, and a view made
        // meanwhile with the freed ID (a round's new character, or its instantiation arriving with
        // the destruction) must take the ID rather than lose its calls to the one going.
        RemoveParleyView(view);
        view.isRegistered = false;
        Object.Destroy(view.gameObject);
    }

    // A destroy event is obeyed from the view's controller or the master client only. True when
    // the view and the sender are known.
    bool DestroyParleyViewOfEvent(int viewNumber, ParleyPlayer sender)
    {
        ParleyView view = GetParleyView(viewNumber);
        if (view == null || sender == null)
            return false;
        if (!IsControlledBy(view, sender) && !ReferenceEquals(sender, masterClient))
        {
            DebugLine(DebugLevel.Error, "Ignored the destruction of view " + viewNumber + " by actor " + sender.ID +
                                            ", who neither controls it nor is the master client.");
            return true;
        }
        DoDestroyParleyView(view);
        return true;
    }

    public void RemoveAllInstantiatedObjects()
    {
        foreach (GameObject go in new List<GameObject>(instantiations.Values))
        {
            if (go != null)
                RemoveInstantiatedGO(go);
        }
        if (instantiations.Count > 0)
            Debug.LogError(instantiations.Count + " networked object(s) were left after removing them all.");
        instantiations = new Dictionary<int, GameObject>();
    }

    public void RemoveAllInstantiatedObjectsByPlayer(ParleyPlayer player)
    {
        foreach (GameObject go in new List<GameObject>(instantiations.Values))
        {
            if (go == null)
                continue;
            ParleyView[] views = go.GetComponentsInChildren<ParleyView>();
            for (int i = views.Length - 1; i >= 0; --i)
            {
                if (views[i] != null && OwnerNumber(views[i]) == player.ID)
                {
                    RemoveInstantiatedGO(go);
                    break;
                }
            }
        }
    }

    // Scene objects whose views carry the player's IDs go too, locally.
    public void DestroyPlayerObjects(ParleyPlayer player)
    {
        RemoveAllInstantiatedObjectsByPlayer(player);
        Object[] views = Object.FindObjectsOfType(typeof(ParleyView));
        for (int i = views.Length - 1; i >= 0; --i)
        {
            var view = (ParleyView)views[i];
            if (view != null && OwnerNumber(view) == player.ID)
                DoDestroyParleyView(view);
        }
    }
}
