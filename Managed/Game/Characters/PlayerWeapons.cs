using System.Collections.Generic;
using System.Linq;
using VektuEngine;

// The soldier's weapons: its set-up once its team is known, choosing and showing a weapon, the
// flashlight, what a joiner is told, and the weapon-driven steps of its frame.
public partial class Player
{
    public GunBase[] guns = new GunBase[0];
    public GunBase gun;
    public C4 c4;
    public GunBase ctRifle;
    public GunBase tRifle;
    public GunBase pistol;
    public Grenade grenade;

    public const int RifleRounds = 30;
    public const int PistolRounds = 7;
    public const float IdleSpeed = 0.5f;

    public float WeaponSpeedFactor
    {
        get { return gun == null ? 1 : gun.speedFactor; }
    }

    public float Recoil
    {
        get { return gun == null ? 0 : gun.recoil; }
    }

    public AudioClip[] bulletricGet
    {
        get { return _Loader != null && _Loader.altSounds ? ricochetSounds2 : ricochetSounds; }
    }

    void AwakeWeapons()
    {
    }

    // Whether this copy has been through its set-up by team.
    public bool setUp;

    // The weapons a set-up by team arms: a rifle and the pistol. A copy may not yet know its
    // record or its team when the owner's choice arrives.
    public bool ArmedBySetup(GunBase weapon)
    {
        return weapon != null && (weapon == pistol || weapon == tRifle || weapon == ctRifle);
    }

    // The set-up waits on the match's timer, and a round's start may destroy the character
    // before it comes due.
    void SetupIfStanding()
    {
        if (this != null)
            SetupByTeam();
    }

    internal void SetupByTeam()
    {
        setUp = true;
        GunBase rifle = pv.team == 1 ? tRifle : ctRifle;
        Arm(rifle, RifleRounds);
        Arm(pistol, PistolRounds);
        cull = true;
        if (enableAnims)
            LoadSkin();
        Texture texture = pv.team == 1 ? tTexture : ctTexture;
        if (teamRenderer != null && teamRenderer.material != null)
            teamRenderer.material.mainTexture = texture;
        if (_ObsCamera != null && _ObsCamera.pl == this)
            _ObsCamera.pl = this;
        InitAnimations();
        if (ControlledHere)
            FindGun(pv.bot ? Random.Range(1, 3) : 1);
        if (observed && gun != null && gun.an != null && gun.handsDraw != null)
            gun.an.Play(gun.handsDraw.name);
    }

    static void Arm(GunBase weapon, int rounds)
    {
        if (weapon == null)
            return;
        weapon.bullets = rounds;
        weapon.spareBullets = rounds;
    }

    void InitAnimations()
    {
        if (!enableAnims)
            return;
        SetSpeed(idle, IdleSpeed);
        SetSpeed(crouchIdle, IdleSpeed);
        foreach (AnimationState looped in new[] {run, idle, crouchRun})
            if (looped != null)
                looped.wrapMode = WrapMode.Loop;
        AnimationState jumping = jump;
        if (jumping != null)
        {
            jumping.wrapMode = WrapMode.Once;
            jumping.layer = 1;
        }
    }

    static void SetSpeed(AnimationState state, float speed)
    {
        if (state != null)
            state.speed = speed;
    }

    internal void FindGun(int key)
    {
        GunBase found = guns.FirstOrDefault(g => g != null && g.keyGroup == key && g.HaveBullets);
        if (found != null)
            selectGun(found.gunIndex);
        else if (EnableLogging)
            Debug.LogWarning("Player " + name + ": no weapon with rounds on key " + key);
    }

    public void NextGun()
    {
        SelectFirstWithRounds(AfterCurrent(guns));
    }

    internal void PrevGun()
    {
        SelectFirstWithRounds(AfterCurrent(guns.Reverse().ToArray()));
    }

    // The weapons after the current one, then from the start up to and including it.
    IEnumerable<GunBase> AfterCurrent(GunBase[] order)
    {
        int at = System.Array.IndexOf(order, gun);
        for (int i = 1; i <= order.Length; ++i)
            yield return order[(at + i + order.Length) % order.Length];
    }

    void SelectFirstWithRounds(IEnumerable<GunBase> order)
    {
        GunBase found = order.FirstOrDefault(g => g != null && g.HaveBullets);
        if (found != null)
            selectGun(found.gunIndex);
    }

    public void selectGun(int i)
    {
        if (i >= 0 && i < guns.Length && guns[i] != null && guns[i].HaveBullets)
            CallRPC(SelectGun, i);
        if (this == _Shared && _Game != null)
            _Game.mouseFireDown = false;
    }

    [RPC]
    public void SelectGun(int i)
    {
        if (i < 0 || i >= guns.Length || guns[i] == null)
            return;
        if (gun != null && gun.gunIndex == i && gunSelected)
            return;
        gunSelected = true;
        foreach (GunBase g in guns)
            if (g != null)
                g.SetActive(false);
        if (EnableLogging)
            print("Player " + name + ": weapon " + i + " " + guns[i].name);
        gun = guns[i];
        gun.SetActive(true);
        Animation hands = gun.an;
        AnimationState draw = gun.handsDraw;
        if (observed && hands != null && draw != null)
        {
            hands.Stop();
            hands.Rewind();
            hands.Play(draw.name);
        }
    }

    // The body carries the current weapon unless the camera shows this soldier in first
    // person, when the first-person model shows instead.
    public void LateUpdate()
    {
        if (!visible)
            return;
        foreach (GunBase g in guns)
            if (g != null)
                GunRenderer(g, false, false);
        if (gun == null)
            return;
        bool thirdPerson = _ObsCamera != null && _ObsCamera.thirdPerson;
        GunRenderer(gun, observed ? thirdPerson : true, observed && !thirdPerson);
    }

    void GunRenderer(GunBase g, bool thirdPerson, bool firstPerson)
    {
        if (g.tpRenderers != null)
            foreach (Renderer r in g.tpRenderers)
                if (r != null)
                    r.enabled = thirdPerson;
        if (!observed || g.renderers == null)
            return;
        bool shown = firstPerson && !(_Loader != null && _Loader.reducedViewEffects);
        foreach (Renderer r in g.renderers)
            if (r != null)
                r.enabled = shown;
    }

    [RPC]
    public void SetFlashLight(bool on)
    {
        if (Android)
            return;
        if (EnableLogging)
            print("Player " + name + ": flashlight " + on);
        if (flashLightSound != null && cachedAudio != null)
            PlayOneShot(flashLightSound);
        if (flashLights == null)
            return;
        foreach (Light light in flashLights)
            if (light != null)
                light.enabled = on;
    }

    public override void OnPlConnected()
    {
        base.OnPlConnected();
        if (pv != null)
            CallRPCTo(SetPlType, (int)pv.plType);
        CallRPCTo(SetLife2, life);
        if (gun != null)
            CallRPCTo(SelectGun, gun.gunIndex);
        if (flashLights != null && flashLights.Length > 0 && flashLights[0] != null)
            CallRPCTo(SetFlashLight, flashLights[0].enabled);
    }

    void SetWantFire(bool fire)
    {
        if (gun != null)
            gun.wantButton = fire;
    }

    // The weapon decides whether a reload is allowed and asks every copy for it.
    void Reload()
    {
        if (gun != null)
            gun.OnRDown();
    }

    // The aim blend starts again in the new stance.
    void StopAimBlends()
    {
        Animation body = an;
        if (gun == null || body == null)
            return;
        foreach (AnimationState state in gun.BlendUnion())
            body.Stop(state.name);
    }
}
