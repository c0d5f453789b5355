using System.Collections;
using VektuEngine;

// The networked identity of one game object in a room: its view ID gives every client the same
// owner, remote calls and state updates find the object through it in the peer's view table.
// A view placed in a scene takes its scene ID as view ID.
public class ParleyView : Parley.MonoBehaviour
{
    // The remote calls sent through the views' shorthands.
    public static int sentRpcCount;

    ParleyViewID viewIdField = new ParleyViewID(0, null);
    public Component observedComponent;
    public object[] instantiationData;
    public Hashtable lastSentData;
    public int sceneID;
    public ViewSyncMode syncMode = ViewSyncMode.Off;
    public int group;
    public int levelPrefix = -1;
    public TransformSyncOption transformSyncOption = TransformSyncOption.PositionAndRotation;
    public RigidbodySyncOption rigidbodySyncOption = RigidbodySyncOption.VelocityOnly;
    public bool isRegistered;

    // Reassigning moves the table entry from the old ID to the new one.
    public ParleyViewID viewID
    {
        get
        {
            if (viewIdField.ID < 1 && sceneID > 0)
                viewIdField = new ParleyViewID(sceneID, null);
            return viewIdField;
        }
        set
        {
            NetworkingPeer peer = ParleyNetwork.networkingPeer;
            if (isRegistered && peer != null)
                peer.RemoveParleyView(this);
            viewIdField = value;
            if (peer == null)
                return;
            peer.RegisterParleyView(this);
            isRegistered = true;
        }
    }

    public bool isSceneView
    {
        get { return sceneID > 0; }
    }

    public void SetSceneID(int id)
    {
        sceneID = id;
    }

    public int GetSceneID()
    {
        return sceneID;
    }

    public ParleyPlayer owner
    {
        get { return viewID.owner; }
    }

    // A scene view belongs to whoever is the master client.
    public bool isMine
    {
        get
        {
            ParleyPlayer viewOwner = owner;
            if (viewOwner != null && ReferenceEquals(viewOwner, ParleyNetwork.player))
                return true;
            return sceneID > 0 && ParleyNetwork.isMasterClient;
        }
    }

    void Awake()
    {
        if (sceneID <= 0)
        {
            viewIdField = new ParleyViewID(0, null);
            return;
        }
        viewIdField = new ParleyViewID(sceneID, null);
        isRegistered = true;
        if (ParleyNetwork.networkingPeer != null)
            ParleyNetwork.networkingPeer.RegisterParleyView(this);
    }

    void OnDestroy()
    {
        if (isRegistered && ParleyNetwork.networkingPeer != null)
            ParleyNetwork.networkingPeer.RemoveParleyView(this);
    }

    public void RPC(string methodName, ParleyTargets target, params object[] parameters)
    {
        ++sentRpcCount;
        ParleyNetwork.RPC(this, methodName, target, parameters);
    }

    public void RPC(string methodName, ParleyPlayer targetPlayer, params object[] parameters)
    {
        ++sentRpcCount;
        ParleyNetwork.RPC(this, methodName, targetPlayer, parameters);
    }

    public static ParleyView Get(Component component)
    {
        return component == null ? null : component.GetComponent<ParleyView>();
    }

    public static ParleyView Get(GameObject gameObject)
    {
        return gameObject == null ? null : gameObject.GetComponent<ParleyView>();
    }

    public static ParleyView Find(int viewID)
    {
        return ParleyNetwork.networkingPeer == null ? null : ParleyNetwork.networkingPeer.GetParleyView(viewID);
    }

    public override string ToString()
    {
        return string.Format("View ({0}) on {1}{2}", viewID.ID, this != null ? gameObject.name : "a destroyed object",
                             sceneID > 0 ? " (scene)" : "");
    }
}
