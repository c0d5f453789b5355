using VektuEngine;

// The base of nearly every game behaviour: it hides which network back end is in use, sends
// the game's remote calls by method name, brings late joiners up to date through OnPlConnected
// and holds the static links to the scene's singletons. The back end is the loader's choice,
// read on every call.
public partial class Bs : Base
{
    public Transform cachedTransform;
    public GameObject cachedGameObject;
    public Animation cachedAnimation;
    public NetworkView cachedNetworkView;
    public ParleyView cachedParleyView;
    public AudioSource cachedAudio;
    public ParleyPlayer lastParleyPlayer;
    // IsMine for the view identity it was computed for: a new owner or master clears it.
    bool? isMineCache;
    int isMineViewID;
    int isMineMaster;
    public NetworkPlayer lastNetworkPlayer;

    public static LoaderGui _LoaderGui;
    public static bool fireInput;
    public static Vector3 mouseInput;
    public static Vector3 moveInput;
    public static ObsCamera _ObsCamera;
    public static bool quitting;
    public static GameGui _GameGui;
    public static Hud hudCache;
    public static Game _Game;
    public static Loader _Loader;
    public static Shared _Shared;
    public static Player _Player;
    public static Touch lastTouch;
    public static bool[] networkGroups;
    public static int effectsThisFrame;

    static Bs()
    {
        networkGroups = new bool[32];
        RemoteCallRules.Install();
    }

    // The view of the back end not in use is switched off where an object carries both.
    public virtual void Awake()
    {
        cachedNetworkView = GetComponent<NetworkView>();
        cachedAnimation = GetComponent<Animation>();
        cachedGameObject = gameObject;
        cachedTransform = transform;
        cachedParleyView = parleyView;
        cachedAudio = GetComponent<AudioSource>();
        if (_Loader == null || cachedParleyView == null || cachedNetworkView == null)
            return;
        if (vektu)
            cachedParleyView.enabled = false;
        else
            cachedNetworkView.enabled = false;
    }

    // The views carry this behaviour's state packet; the data can only name their transform.
    protected void ObserveWithViews()
    {
        if (cachedParleyView != null && (cachedParleyView.observedComponent == null ||
                                         cachedParleyView.observedComponent is Transform))
        {
            cachedParleyView.observedComponent = this;
            if (cachedParleyView.syncMode == ViewSyncMode.Off)
                cachedParleyView.syncMode = ViewSyncMode.Unreliable;
        }
        if (cachedNetworkView != null && (cachedNetworkView.observed == null || cachedNetworkView.observed is Transform))
            cachedNetworkView.observed = this;
    }

    public virtual void OnPlConnected()
    {
    }

    // Without a loader (a scene started on its own) the game plays on Parley, on a touch device,
    // without logging.
    public static bool vektu
    {
        get { return _Loader != null && _Loader.vektuNetwork; }
    }

    public static bool EnableLogging
    {
        get { return _Loader != null && _Loader.EnableLogging; }
    }

    public bool Android
    {
        get { return _Loader == null || _Loader.android; }
    }
}
