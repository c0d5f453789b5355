using System;
using System.Collections;
using System.Reflection;
using Brindle.Client.Parley;
using VektuEngine;

// Each view this client controls streams its observed component as event 201 once per
// serialization interval: unreliably every time, or reliably when the payload changed. Records
// come from other players: only the view's controller may move it, and every value is checked
// for the type the view's component needs before anything is applied.
public partial class NetworkingPeer
{
    const byte HeaderKey = 0;
    const byte PayloadKey = 1;
    const byte HeaderViewKey = 0;
    const byte HeaderPrefixKey = 1;
    const byte HeaderTimeKey = 2;
    const byte PositionKey = 0;
    const byte RotationKey = 1;
    const byte ScaleKey = 2;
    const byte VelocityKey = 0;
    const byte AngularVelocityKey = 1;

    // Whether the transport holds a connection; the tests' peers set it themselves.
    internal virtual bool TransportConnected
    {
        get { return PeerState == PeerConnectionState.Connected; }
    }

    public void RunViewUpdate()
    {
        if (!(ParleyNetwork.offlineMode || TransportConnected) || actors == null || actors.Count <= 1)
            return;
        foreach (ParleyView view in new System.Collections.Generic.List<ParleyView>(parleyViews.Values))
        {
            if (!ShouldWrite(view))
                continue;
            Hashtable record = WriteSerializeData(view);
            if (view.syncMode == ViewSyncMode.ReliableOnChange)
            {
                if (CompareWriteSerializeData(record, view.lastSentData))
                    continue;
                OpRaiseEvent(EventCode.ViewUpdates, record, true, 0);
            }
            else
            {
                OpRaiseEvent(EventCode.ViewUpdates, record, false, 1);
            }
            view.lastSentData = record;
        }
    }

    bool ShouldWrite(ParleyView view)
    {
        return view != null && view.observedComponent != null && view.syncMode != ViewSyncMode.Off &&
               IsControlledBy(view, mLocalActor) && view.gameObject.active &&
               !sendingDisabledGroups.Contains(view.group);
    }

    // A view's owner controls it; a scene view without one belongs to the master client.
    bool IsControlledBy(ParleyView view, ParleyPlayer player)
    {
        if (player == null)
            return false;
        int ownerNumber = view.viewID.ID / ParleyNetwork.MaxViewIds;
        if (ownerNumber > 0)
            return ownerNumber == player.ID;
        return view.isSceneView && masterClient != null && masterClient.ID == player.ID;
    }

    public Hashtable WriteSerializeData(ParleyView view)
    {
        var header = new Hashtable();
        header[HeaderViewKey] = view.viewID.ID;
        if (view.levelPrefix > 0)
            header[HeaderPrefixKey] = view.levelPrefix;
        header[HeaderTimeKey] = ServerTimeInMilliSeconds;
        var record = new Hashtable();
        record[HeaderKey] = header;
        Component observed = view.observedComponent;
        var script = observed as MonoBehaviour;
        if (script != null)
        {
            var stream = new ParleyStream(true, null);
            ExecuteOnSerialize(script, stream, new ParleyMessageInfo(mLocalActor, ServerTimeInMilliSeconds, view));
            record[PayloadKey] = stream.ToArray();
        }
        else if (observed.GetType() == typeof(Transform))
        {
            record[PayloadKey] = TransformPayload((Transform)observed, view.transformSyncOption);
        }
        else if (observed.GetType() == typeof(Rigidbody))
        {
            record[PayloadKey] = RigidbodyPayload((Rigidbody)observed, view.rigidbodySyncOption);
        }
        else
        {
            Debug.LogError("View " + view.viewID.ID + " observes a " + observed.GetType().Name +
                           ", which cannot be synchronised.");
        }
        return record;
    }

    static Hashtable TransformPayload(Transform transform, TransformSyncOption option)
    {
        var payload = new Hashtable();
        if (option == TransformSyncOption.Position || option == TransformSyncOption.PositionAndRotation ||
            option == TransformSyncOption.PositionRotationAndScale)
            payload[PositionKey] = transform.localPosition;
        if (option == TransformSyncOption.Rotation || option == TransformSyncOption.PositionAndRotation ||
            option == TransformSyncOption.PositionRotationAndScale)
            payload[RotationKey] = transform.localRotation;
        if (option == TransformSyncOption.Scale || option == TransformSyncOption.PositionRotationAndScale)
            payload[ScaleKey] = transform.localScale;
        return payload;
    }

    static Hashtable RigidbodyPayload(Rigidbody body, RigidbodySyncOption option)
    {
        var payload = new Hashtable();
        if (option != RigidbodySyncOption.Nothing)
            payload[VelocityKey] = body.velocity;
        if (option == RigidbodySyncOption.VelocityAndAngularVelocity)
            payload[AngularVelocityKey] = body.angularVelocity;
        return payload;
    }

    // True when the payloads are equal, so that nothing needs sending; the headers' times always
    // differ and are not compared. Comparisons are exact.
    public bool CompareWriteSerializeData(Hashtable current, Hashtable previous)
    {
        if (current == null || previous == null)
            return current == null && previous == null;
        object currentPayload = current[PayloadKey];
        object previousPayload = previous[PayloadKey];
        var currentItems = currentPayload as object[];
        if (currentItems != null)
            return ItemsEqual(currentItems, previousPayload as object[]);
        var currentTable = currentPayload as Hashtable;
        var previousTable = previousPayload as Hashtable;
        if (currentTable == null || previousTable == null)
            return currentTable == null && previousTable == null;
        if (currentTable.Count != previousTable.Count)
            return false;
        foreach (DictionaryEntry entry in currentTable)
        {
            if (!(entry.Key is byte))
            {
                Debug.LogError("A view update's payload has the key " + entry.Key + " of type " +
                               entry.Key.GetType().Name + ", not a byte.");
                return false;
            }
            if (!PayloadValuesEqual(entry.Value, previousTable[entry.Key]))
                return false;
        }
        return true;
    }

    static bool ItemsEqual(object[] current, object[] previous)
    {
        if (previous == null || previous.Length != current.Length)
            return false;
        for (int i = 0; i < current.Length; ++i)
        {
            if (current[i] == null ? previous[i] != null : !current[i].Equals(previous[i]))
                return false;
        }
        return true;
    }

    static readonly Type[] comparedTypes =
    {
        typeof(string), typeof(int), typeof(float), typeof(Quaternion), typeof(bool), typeof(char), typeof(short),
        typeof(ushort), typeof(Vector3), typeof(Vector2), typeof(ParleyPlayer), typeof(ParleyViewID),
    };

    static bool PayloadValuesEqual(object current, object previous)
    {
        if (current == null || previous == null)
            return current == null && previous == null;
        Type type = current.GetType();
        if (type != previous.GetType() || Array.IndexOf(comparedTypes, type) < 0)
        {
            Debug.LogError("A view update's payload values of types " + type.Name + " and " +
                           previous.GetType().Name + " cannot be compared.");
            return false;
        }
        return current.Equals(previous);
    }

    public void ReadOnSerialize(Hashtable data, ParleyPlayer sender)
    {
        ViewUpdate update;
        if (!TryReadViewUpdate(data, out update))
        {
            Debug.LogError("Dropped a malformed view update: " + Describe(data) + ".");
            return;
        }
        ParleyView view = GetParleyView(update.viewID);
        if (view == null)
        {
            if (Application.isEditor && loaderLoggingEnabled)
                Debug.LogWarning("Received an update for view " + update.viewID + ", which does not exist (" +
                                 PeerState + ").");
            return;
        }
        if (view.levelPrefix > 0 && view.levelPrefix != update.prefix)
        {
            Debug.LogError("Dropped an update for view " + update.viewID + " with level prefix " + update.prefix +
                           ", the view " + view.levelPrefix + ".");
            return;
        }
        if (receivingDisabledGroups.Contains(view.group))
            return;
        if (!IsControlledBy(view, sender))
        {
            Debug.LogError("Dropped an update for view " + update.viewID + " from " +
                           (sender == null ? "an unknown player" : "player " + sender.ID) +
                           ", who does not control it.");
            return;
        }
        ApplyViewUpdate(view, update, sender);
    }

    struct ViewUpdate
    {
        public int viewID;
        public int prefix;
        public int timeMs;
        public object payload;
    }

    static bool TryReadViewUpdate(Hashtable record, out ViewUpdate update)
    {
        update = new ViewUpdate();
        Hashtable header = record == null ? null : record[HeaderKey] as Hashtable;
        if (header == null || !(header[HeaderViewKey] is int))
            return false;
        object prefix = header[HeaderPrefixKey];
        object time = header[HeaderTimeKey];
        if ((prefix != null && !(prefix is int)) || (time != null && !(time is int)))
            return false;
        update.viewID = (int)header[HeaderViewKey];
        update.prefix = prefix == null ? 0 : (int)prefix;
        update.timeMs = time == null ? 0 : (int)time;
        update.payload = record[PayloadKey];
        return true;
    }

    void ApplyViewUpdate(ParleyView view, ViewUpdate update, ParleyPlayer sender)
    {
        Component observed = view.observedComponent;
        var script = observed as MonoBehaviour;
        if (script != null)
        {
            var stream = new ParleyStream(false, update.payload as object[]);
            ExecuteOnSerialize(script, stream, new ParleyMessageInfo(sender, update.timeMs, view));
        }
        else if (observed != null && observed.GetType() == typeof(Transform))
        {
            ApplyTransform(view, (Transform)observed, update.payload as Hashtable);
        }
        else if (observed != null && observed.GetType() == typeof(Rigidbody))
        {
            ApplyRigidbody(view, (Rigidbody)observed, update.payload as Hashtable);
        }
        else
        {
            Debug.LogError("View " + view.viewID.ID + " observes " +
                           (observed == null ? "nothing" : "a " + observed.GetType().Name) +
                           ", which cannot be synchronised.");
        }
    }

    // Every value is checked before the first is set, so a bad record changes nothing.
    static void ApplyTransform(ParleyView view, Transform transform, Hashtable payload)
    {
        if (!HasValueTypes(view, payload, typeof(Vector3), typeof(Quaternion), typeof(Vector3)))
            return;
        if (payload.ContainsKey(PositionKey))
            transform.localPosition = (Vector3)payload[PositionKey];
        if (payload.ContainsKey(RotationKey))
            transform.localRotation = (Quaternion)payload[RotationKey];
        if (payload.ContainsKey(ScaleKey))
            transform.localScale = (Vector3)payload[ScaleKey];
    }

    static void ApplyRigidbody(ParleyView view, Rigidbody body, Hashtable payload)
    {
        if (!HasValueTypes(view, payload, typeof(Vector3), typeof(Vector3)))
            return;
        if (payload.ContainsKey(VelocityKey))
            body.velocity = (Vector3)payload[VelocityKey];
        if (payload.ContainsKey(AngularVelocityKey))
            body.angularVelocity = (Vector3)payload[AngularVelocityKey];
    }

    // The payload's keys 0, 1, ... hold values of these types where present.
    static bool HasValueTypes(ParleyView view, Hashtable payload, params Type[] types)
    {
        bool fits = payload != null;
        for (byte key = 0; fits && key < types.Length; ++key)
        {
            object value = payload[key];
            fits = value == null ? !payload.ContainsKey(key) : value.GetType() == types[key];
        }
        if (!fits)
            Debug.LogError("Dropped an update for view " + view.viewID.ID + " whose payload does not fit its " +
                           view.observedComponent.GetType().Name + ": " + DescribePayload(payload) + ".");
        return fits;
    }

    static string DescribePayload(Hashtable payload)
    {
        return payload == null ? "no table" : Describe(payload);
    }

    public void ExecuteOnSerialize(MonoBehaviour monob, ParleyStream pStream, ParleyMessageInfo info)
    {
        MethodInfo method = GetCachedMethod(monob, ReflectionMethods.OnParleySerializeView);
        if (method == null)
        {
            Debug.LogError(ReflectionMethods.OnParleySerializeView + " is missing on " + monob.GetType().Name +
                           " of " + monob.gameObject.name + ".");
            return;
        }
        InvokeCallback(monob, method, new object[] {pStream, info});
    }
}
