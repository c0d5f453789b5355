using System;
using VektuEngine;

// The throwing weapon: holding fire pulls the pin, letting go after the pull animation throws.
// The controlled copy makes the grenade in flight once the throw animation has played and tells
// every copy of it where it starts, how fast it flies and who threw it.
public class Grenade : GunBase
{
    public AudioClip pinSound;
    public AudioClip throwSound;
    public GameObject grenadeItemPrefab;
    public float pressStart;
    public float lastThrow;
    public float throwForce;
    public float throwUp;

    public const float PlaySpeed = 1.5f;
    public const int NextDrawMs = 500;
    public const int ItemGroup = 2;

    public Grenade()
    {
        throwForce = 15;
        throwUp = 3;
    }

    public AnimationState start
    {
        get { return HandsState(GameNames.Clips.GrenadePin); }
    }

    public AnimationState thr
    {
        get { return HandsState(GameNames.Clips.GrenadeThrow); }
    }

    // The states PlayAnim may be asked to play.
    public static readonly string[] PlayableStates = {GameNames.Clips.GrenadePin, GameNames.Clips.GrenadeThrow, GameNames.Clips.Draw};

    public override void Awake()
    {
        base.Awake();
        FindFirstPerson(GameNames.Objects.GrenadeModel, GameNames.Objects.GrenadeModel);
        Awake2();
    }

    public override void Start()
    {
        AnimationState pin = start;
        if (pin != null)
        {
            pin.wrapMode = WrapMode.ClampForever;
            pin.speed = PlaySpeed;
        }
        AnimationState throwing = thr;
        if (throwing != null)
            throwing.speed = PlaySpeed;
        base.Start();
    }

    static float Length(AnimationState state)
    {
        return state == null ? 0 : state.length;
    }

    float ThrowSpeed
    {
        get
        {
            AnimationState throwing = thr;
            return throwing == null || throwing.speed <= 0 ? PlaySpeed : throwing.speed;
        }
    }

    // A bot holds fire through its own wish; the device's fire input is its human's.
    bool FireHeld
    {
        get { return pl != null && pl.bot ? wantButton : fireInput; }
    }

    bool Throwing
    {
        get
        {
            AnimationState throwing = thr;
            return throwing != null && an != null && an.IsPlaying(throwing.name);
        }
    }

    public void Update()
    {
        recentlyFired = Time.time - lastThrow < 1 && lastThrow != 0;
        if (IsMine)
        {
            if (pressStart == 0)
            {
                if (FireHeld && !Throwing && bullets > 0)
                {
                    pressStart = Time.time;
                    CallRPC("PlayAnim", new object[] {GameNames.Clips.GrenadePin});
                    if (_ObsCamera != null && pinSound != null)
                        _ObsCamera.PlayOneShot(pinSound);
                }
            }
            else if (Time.time - pressStart > Length(start) / ThrowSpeed && !FireHeld)
            {
                bullets -= 1;
                pressStart = 0;
                CallRPC("PlayAnim", new object[] {GameNames.Clips.GrenadeThrow});
                CallRPC("Fire", new object[0]);
                timer.AddMethod((int)(Length(thr) * 1000 / ThrowSpeed), ThrowItem);
            }
        }
        timer.Update();
    }

    [RPC]
    public void Fire()
    {
        lastThrow = Time.time;
        if (pl != null && throwSound != null)
            pl.PlayOneShot(throwSound);
    }

    [RPC]
    public void PlayAnim(string name)
    {
        Animation hand = an;
        if (!Observed || hand == null || hand[name] == null)
            return;
        hand.Stop();
        hand.Play(name);
    }

    [RPC]
    public override void SetMouseButton(bool b)
    {
        mouseButton = b;
    }

    // The throw leaves from the soldier's view and flies where it looks, as the shots do: the
    // weapon's own holder stays with the body, which does not turn with the view.
    public Transform ThrowFrom
    {
        get { return pl != null && pl.camOffset != null ? pl.camOffset.transform : transform; }
    }

    public Vector3 ThrowVelocity
    {
        get
        {
            Transform from = ThrowFrom;
            return from.forward * throwForce + from.up * throwUp;
        }
    }

    void ThrowItem()
    {
        Vector3 start = ThrowFrom.position;
        var made = NetworkInstantiate(grenadeItemPrefab, start, Quaternion.identity, ItemGroup) as GameObject;
        GrenadeItem item = made == null ? null : made.GetComponent<GrenadeItem>();
        if (item != null && pl != null && pl.pv != null)
            item.CallRPC("Shoot", new object[] {start, ThrowVelocity, pl.pv.ViewID});
        timer.AddMethod(NextDrawMs, DrawNext);
    }

    void DrawNext()
    {
        if (bullets > 0)
            CallRPC("PlayAnim", new object[] {GameNames.Clips.Draw});
        else if (pl != null)
            pl.NextGun();
    }
}
