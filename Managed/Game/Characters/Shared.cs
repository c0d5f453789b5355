using System;
using VektuEngine;

// What every fighting character shares: the link to its player record, health, the movement
// state, the state packet its owner sends and the following of it on every other device, the
// visibility cull and death. One lives on the root of each character; the character exists on
// every device of the match and is controlled on exactly one.
public partial class Shared : Bs
{
    public ferk.Timer timer;
    public Bs model;
    public Component fullModel;
    public Transform head;
    public Transform mobileHead;
    public Component teamMarker;
    public Bs cam;
    public Component camOffset;
    public CharacterController controller;
    public NavMeshAgent navMeshAgentCache;
    public Transform markers;
    public Transform nameMarker;
    public AudioClip[] headShotSounds;
    public AudioClip[] dirtSounds;
    public AudioClip[] dirtSounds2;
    public AudioClip[] dieSounds;
    public Shared enemy;
    public AudioClip[] hitSounds;
    public PlayerView pv;
    public Component mobileModel;
    public Shared aimed;
    public Renderer[] hiddenRenderers;
    public int[] hiddenLayers;
    public Animation[] hiddenAnimations;
    public GameObject debugTarget;
    public PlayerView attacker;
    public Renderer[] renderers;
    public SkinnedMeshRenderer skinnedRenderer;
    public float matrixSeen;
    public float stopDistance;
    public bool visible;
    public bool climb;
    public Vector3 move;
    public float botShootPause;
    public Vector3 syncPos;
    public Vector3 syncMove;
    public Vector3 vel;
    public Vector3 fallVel;
    public int life;
    public int maxLife;
    public float hitTime;
    public float lift;
    public float groundTime;
    public float airTime;
    public bool synced;
    public float syncPitch;
    public float syncYaw;
    public bool observed;
    public float lastVisibleTime;
    public bool cull;
    public float lastPathTime;
    public Vector3 navDestination;
    public Vector3 linkEnd;
    public bool onLink;
    public bool frontViewOnly;
    public int multiKills;
    public float lastKillTime;
    public float ladderTime;
    public bool stref;
    public double lastPacketTime;
    public bool syncPitchOn;
    public bool syncYawOn;
    public int packetCount;
    public float packetCountStart;
    public float lastShotTime;

    public Shared()
    {
        timer = new ferk.Timer();
        stopDistance = 2.5f;
        // No enemy was seen before the match: the slow motion must not start with it.
        matrixSeen = float.MinValue;
        visible = true;
        life = 100;
        maxLife = 100;
        cull = true;
        syncPitchOn = true;
        syncYawOn = true;
    }

    public PlType PlType
    {
        get { return pv.plType; }
    }

    public bool bot
    {
        get { return pv != null && pv.bot; }
    }

    public bool visibleOrBot
    {
        get { return visible || (bot && IsMine); }
    }

    public new Bs camera
    {
        get { return cam; }
    }

    public float CamRotX
    {
        get { return cam.rotx; }
        set { cam.rotx = value; }
    }

    public float deltaTime
    {
        get { return Time.deltaTime; }
    }

    public bool isGrounded
    {
        get { return Time.time - groundTime < 0.5f; }
    }

    public Vector3 ControllerVel
    {
        get { return controller.velocity; }
    }

    public bool ControllerIsGrounded
    {
        get { return controller.isGrounded; }
    }

    // The engine's back end finds a remote target by its name alone, the first declared; Parley
    // picks the overload by the argument's type. So the engine's form comes first.
    [RPC]
    public virtual void SetPlayerView(NetworkViewID id)
    {
        SetPlayerView((object)id);
    }

    [RPC]
    public virtual void SetPlayerView(ParleyViewID id)
    {
        SetPlayerView((object)id);
    }

    public void SetPlayerView(object id)
    {
        pv = ToObject<PlayerView>(id);
        // Unlinked, the character stays idle: nothing of it may run without its record.
        if (pv == null)
        {
            Debug.LogWarning("Shared " + name + ": SetPlayerView names no player record.");
            return;
        }
        enabled = true;
        pv.pl = this;
        if (_Game != null && !_Game.shareds.Contains(this))
            _Game.shareds.Add(this);
        if (EnableLogging)
            Debug.Log("Shared: linked to " + pv.playerName);
        if (IsMine)
            LogCharacter(GameNames.Texts.Spawned);
    }

    // One line of the character's standing in the fixed form the match runs read.
    public void LogCharacter(string format)
    {
        Vector3 p = pos;
        Debug.Log(string.Format(format, pv == null ? "" : pv.playerName, pv == null ? 0 : pv.team, life,
                                p.x.ToString("0.00"), p.y.ToString("0.00"), p.z.ToString("0.00")));
    }

    public void Move(Vector3 delta)
    {
        if (IsMine)
            ControllerMove(delta);
        else
            syncPos += delta;
    }

    public void ControllerMove(Vector3 delta)
    {
        if (!onLink && controller != null)
            controller.Move(delta);
    }
}
