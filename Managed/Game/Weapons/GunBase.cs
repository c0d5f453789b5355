using System.Collections.Generic;
using VektuEngine;

// What every weapon a soldier carries shares: its owner, ammunition, spread and recoil, the
// draw time, its own timer, the owner's body states for this weapon and the fire button that
// travels by remote call. Each weapon kind's first-person model lives once under the camera,
// so a weapon animates the hands only while its owner is the observed character.
public class GunBase : Bs
{
    public Player pl;
    public string standPrefix;
    public string crouchPrefix;
    public Transform fpModel;
    public Transform hands;
    public GameObject muzzleFlash;
    public ParticleEmitter fpParticles;
    public Renderer[] renderers;
    public ferk.Timer timer;
    public AnimationState[] blendsCache;
    public AnimationState[] blendsCrouchCache;
    public int gunIndex;
    // The number key, 1 to 5, that selects the weapon.
    public int keyGroup;
    // The weapon's model on the body, seen in third person.
    public Renderer[] tpRenderers;
    public int bullets;
    public int spareBullets;
    public bool recentlyFired;
    public float recoil;
    public float spread;
    public float recoilSpread;
    public float moveSpread;
    public float speedFactor;
    public float enableTime;
    public bool mouseButton;
    public bool wantButton;

    public GunBase()
    {
        bullets = 30;
        spareBullets = 60;
        recoilSpread = 0.005f;
        moveSpread = 0.01f;
        speedFactor = 1;
        renderers = new Renderer[0];
        timer = new ferk.Timer();
    }

    // Called by each weapon's Awake once it has found its first-person model and hands. A weapon
    // of a soldier's prefab belongs to the soldier above it.
    public void Awake2()
    {
        if (pl == null && transform.parent != null)
            pl = transform.parent.GetComponentInParrent<Player>();
        renderers = hands == null ? new Renderer[0] : new List<Renderer>(FindRendereds(hands)).ToArray();
    }

    public bool HaveBullets
    {
        get { return bullets + spareBullets > 0; }
    }

    public Animation an
    {
        get { return hands == null ? null : hands.GetComponent<Animation>(); }
    }

    // A state of the hands' animation, or null without hands or clip.
    protected AnimationState HandsState(string clip)
    {
        Animation hand = an;
        return hand == null ? null : hand[clip];
    }

    public AnimationState handsDraw
    {
        get { return HandsState(GameNames.Clips.Draw); }
    }

    Animation OwnerAnimation
    {
        get { return pl == null ? null : pl.an; }
    }

    public AnimationState playerReload
    {
        get
        {
            Animation body = OwnerAnimation;
            return body == null ? null : body[standPrefix + GameNames.Clips.ReloadSuffix];
        }
    }

    public AnimationState[] blends
    {
        get { return blendsCache ?? (blendsCache = BlendStates(standPrefix)); }
    }

    public AnimationState[] blendsCrouch
    {
        get { return blendsCrouchCache ?? (blendsCrouchCache = BlendStates(crouchPrefix)); }
    }

    AnimationState[] BlendStates(string prefix)
    {
        var states = new AnimationState[GameNames.Clips.BlendCount];
        Animation body = OwnerAnimation;
        if (body != null)
            for (int i = 0; i < states.Length; ++i)
                states[i] = body[GameNames.Clips.Blend(prefix, i)];
        return states;
    }

    // Each state of both blend sets once: the two prefixes may name the same states.
    public IEnumerable<AnimationState> BlendUnion()
    {
        var seen = new HashSet<AnimationState>();
        foreach (AnimationState[] set in new[] {blends, blendsCrouch})
            foreach (AnimationState state in set)
                if (state != null && seen.Add(state))
                    yield return state;
    }

    Transform UpperBody
    {
        get { return pl == null ? null : pl.upperBodyBone; }
    }

    public virtual void Start()
    {
        transform.localScale = new Vector3(-1, 1, 1);
        if (!enableAnims)
            return;
        AnimationState draw = handsDraw;
        if (draw != null)
            draw.layer = 1;
        Transform upper = UpperBody;
        foreach (AnimationState state in BlendUnion())
        {
            if (upper != null)
                state.AddMixingTransform(upper);
            state.layer = 2;
            state.wrapMode = WrapMode.Loop;
        }
        foreach (AnimationState[] set in new[] {blends, blendsCrouch})
            if (set[5] != null)
                set[5].layer = 1;
        AnimationState reload = playerReload;
        if (reload != null)
        {
            reload.layer = 3;
            if (upper != null)
                reload.AddMixingTransform(upper);
            reload.wrapMode = WrapMode.Once;
        }
    }

    public virtual void OnEnable()
    {
        wantButton = false;
        enableTime = Time.time;
    }

    // A pending reload or throw of this weapon is dropped with the timer.
    public virtual void OnDisable()
    {
        if (quitting)
            return;
        timer.Clear();
        Animation body = OwnerAnimation;
        if (!enableAnims || body == null)
            return;
        foreach (AnimationState state in BlendUnion())
            body.Stop(state.name);
        AnimationState reload = playerReload;
        if (reload != null)
            body.Stop(reload.name);
    }

    public virtual void OnRDown()
    {
    }

    [RPC]
    public virtual void SetMouseButton(bool b)
    {
        mouseButton = b;
    }

    // The owner is the character the camera shows in first person: only then do the shared
    // hands move for this weapon.
    public bool Observed
    {
        get { return pl != null && pl.observed; }
    }

    // This device decides for the weapon: the owner's device, or the master for a bot.
    public bool Controlled
    {
        get { return pl != null ? pl.IsMine : IsMine; }
    }

    // The first-person model of this kind and its hands, found under the camera by name.
    protected void FindFirstPerson(string model, string handsName)
    {
        fpModel = _ObsCamera == null ? null : _ObsCamera.transform.FindInChild(model);
        hands = fpModel == null ? null : fpModel.FindChild(handsName);
        if (fpModel == null && EnableLogging)
            Debug.LogWarning(GetType().Name + " " + name + ": no first-person model " + model + " under the camera.");
    }
}
