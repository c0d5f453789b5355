using System.Collections.Generic;
using VektuEngine;

// A map character that team 2 rescues in the round modes: a team 2 player beside it makes it
// follow him; near team 2's spawn of the round the master saves it and it vanishes. Each round
// puts it back where it started. Its position streams over either back end's state stream.
public class Hostage : Bs, IReset
{
    public const float PickupReach = 2;
    public const float SaveReach = 5;
    public const float FollowSlack = 0.5f;
    public const float RunSpeed = 0.5f;
    public const string RunState = "run";
    public const string IdleState = "idle";
    const int SightMask = 1 << 10;

    public Component model;
    public Shared rescuer;
    public NavMeshAgent agent;
    public Animation anim;
    public AudioClip savedSound;
    public Transform visCenter;
    public AudioClip pickupSound;
    public Vector3 startPos;
    public bool saved;
    public bool shown = true;
    // The master's state packets that moved this copy.
    public int streamedMoves;

    // Every hostage of the match is saved; false when there is none, and a hostage gone from
    // the map counts as not saved.
    public static bool AllSaved(List<Hostage> hostages)
    {
        if (hostages == null || hostages.Count == 0)
            return false;
        foreach (Hostage hostage in hostages)
        {
            if (hostage == null || !hostage.saved)
                return false;
        }
        return true;
    }

    public override void Awake()
    {
        base.Awake();
        ObserveWithViews();
    }

    public void Start()
    {
        startPos = transform.position;
        if (_Game != null)
        {
            if (!_Game.hostages.Contains(this))
                _Game.hostages.Add(this);
            if (!_Game.resets.Contains(this))
                _Game.resets.Add(this);
        }
        anim = model != null ? model.animation : null;
        if (anim != null)
        {
            if (anim[RunState] != null)
                anim[RunState].speed = 0.7f;
            if (anim[IdleState] != null)
                anim[IdleState].speed = 0.5f;
        }
        Create();
    }

    public void Create()
    {
        agent = gameObject.AddComponent<NavMeshAgent>();
    }

    public void Update()
    {
        if (RescueOn)
        {
            TryPickup();
            if (Master && !saved && _Game.CTSpawn != null &&
                Vector3.Distance(transform.position, _Game.CTSpawn.position) < SaveReach)
                CallRPC(nameof(Save), new object[] {true});
        }
        UpdateShown();
        if ((shown || Master) && anim != null && agent != null)
        {
            if (agent.velocity.magnitude > RunSpeed)
                anim.CrossFade(RunState, 0);
            else
                anim.CrossFade(IdleState, 1);
        }
        Follow();
    }

    bool RescueOn
    {
        get { return _Game != null && _Loader != null && !_Loader.survival && !_Loader.teamDeathMatch; }
    }

    void TryPickup()
    {
        Shared local = _Shared;
        if (local == null || local.pv == null || local.pv.team != 2 || rescuer != null)
            return;
        if (Vector3.Distance(local.transform.position, transform.position) >= PickupReach)
            return;
        if (Android || GameInput.GetKeyDown(KeyCode.E))
            CallRPC(nameof(SetTarget), new object[] {local.ViewID});
    }

    // On a touch device a hostage behind the level's walls is not drawn.
    void UpdateShown()
    {
        bool visible = true;
        if (Android && _ObsCamera != null && visCenter != null)
        {
            Vector3 from = _ObsCamera.transform.position;
            Vector3 to = visCenter.position - from;
            visible = !Physics.Raycast(from, to, to.magnitude, SightMask);
        }
        if (visible == shown)
            return;
        shown = visible;
        foreach (Renderer renderer in GetComponentsInChildren<Renderer>())
            renderer.enabled = visible;
        foreach (Animation animation in GetComponentsInChildren<Animation>())
            animation.enabled = visible;
    }

    void Follow()
    {
        if (agent == null || !agent.enabled)
            return;
        if (rescuer == null)
        {
            agent.destination = transform.position;
            return;
        }
        Vector3 leader = rescuer.transform.position;
        if (Vector3.Distance(leader, transform.position) > FollowSlack)
            agent.destination = leader + (transform.position - leader).normalized;
    }

    [RPC]
    public void SetTarget(NetworkViewID id)
    {
        SetTarget((object)id);
    }

    [RPC]
    public void SetTarget(ParleyViewID id)
    {
        SetTarget((object)id);
    }

    public void SetTarget(object id)
    {
        if (EnableLogging)
            Debug.Log("Hostage: \"" + name + "\" follows a rescuer");
        PlayOneShot(pickupSound);
        rescuer = ToObject<Shared>(id);
    }

    [RPC]
    public void Save(bool value)
    {
        if (EnableLogging)
            Debug.Log("Hostage: save " + value);
        if (value)
            Debug.Log(string.Format(GameNames.Texts.HostageSaved, name));
        AudioSource voice = _Game != null ? _Game.cachedAudio : null;
        if (value && voice != null && !voice.isPlaying && savedSound != null)
        {
            voice.clip = savedSound;
            voice.Play();
        }
        saved = value;
        gameObject.SetActiveRecursively(!value);
    }

    public void Reset()
    {
        Save(false);
        if (agent != null)
            Object.DestroyImmediate(agent);
        rescuer = null;
        transform.position = startPos;
        Create();
    }

    public override void OnPlConnected()
    {
        if (rescuer != null)
            CallRPCTo(nameof(SetTarget), new object[] {rescuer.ViewID});
        CallRPCTo(nameof(Save), new object[] {saved});
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Vector3 position = transform.position;
        stream.Serialize(ref position);
        if (stream.isReading)
            Receive(position, info.sender.GetHashCode());
    }

    public void OnParleySerializeView(ParleyStream stream, ParleyMessageInfo info)
    {
        if (stream.isWriting)
        {
            stream.SendNext(transform.position);
            return;
        }
        object received = stream.ReceiveNext();
        if (!(received is Vector3))
        {
            Debug.LogWarning("Hostage " + name + ": a state packet without a position was dropped.");
            return;
        }
        Receive((Vector3)received, info.sender == null ? -1 : info.sender.ID);
    }

    // Only the master moves hostages, and only to a finite place within the map.
    public void Receive(Vector3 position, int sender)
    {
        string refused = ReceiveRefusal(position, sender);
        if (refused != null)
        {
            Debug.LogWarning("Hostage " + name + ": a state packet was dropped: " + refused + ".");
            return;
        }
        if (agent == null || !agent.enabled)
            return;
        agent.Move(position - transform.position);
        ++streamedMoves;
    }

    string ReceiveRefusal(Vector3 position, int sender)
    {
        if (sender != RemoteCallRules.MasterNumber())
            return "it does not come from the master";
        string finite = RemoteCallRules.Finite(position, "the position");
        if (finite != null)
            return finite;
        if (_Game == null)
            return null;
        var bounds = new Bounds();
        bounds.SetMinMax(_Game.mapMin, _Game.mapMax);
        bounds.Expand(2);
        return bounds.Contains(position) ? null : "the position is outside the map";
    }
}
