using VektuEngine;

// The bomb weapon: held fire inside a bomb zone plays the plant animation with a progress bar;
// once it has fully played and the soldier stands on the ground, the carrier's device makes the
// bomb at its feet and the weapon is used up.
public class C4 : GunBase
{
    public GameObject bombPrefab;
    public bool sentButton;

    public const float ZoneReach = 5;
    public const float BlinkPeriod = 0.4f;
    public const int BombGroup = 2;

    public AnimationState press
    {
        get { return HandsState(GameNames.Clips.BombPlant); }
    }

    public AnimationState idle
    {
        get { return HandsState(GameNames.Clips.Idle); }
    }

    public override void Awake()
    {
        base.Awake();
        FindFirstPerson(GameNames.Objects.BombModel, GameNames.Objects.BombModel);
        Awake2();
    }

    public override void Start()
    {
        base.Start();
        foreach (AnimationState state in new[] {idle, press})
            if (state != null)
            {
                state.wrapMode = state == idle ? WrapMode.Loop : WrapMode.ClampForever;
                state.layer = 1;
            }
    }

    // A zone without a collider reaches 5 units from its position; one with a collider, its bounds.
    public static bool InZone(Vector3 position)
    {
        if (_Game == null || _Game.bombPlaces == null)
            return false;
        foreach (GameObject zone in _Game.bombPlaces)
        {
            if (zone == null)
                continue;
            Collider bounds = zone.collider;
            if (bounds == null ? Vector3.Distance(zone.transform.position, position) < ZoneReach : bounds.bounds.Contains(position))
                return true;
        }
        return false;
    }

    static bool NearZoneCentre(Vector3 position)
    {
        foreach (GameObject zone in _Game.bombPlaces)
            if (zone != null && Vector3.Distance(zone.transform.position, position) < ZoneReach)
                return true;
        return false;
    }

    static void ZoneMarker(Color colour)
    {
        Hud hud = _Hud;
        if (hud != null && hud.bombZoneText != null)
            hud.bombZoneText.material.color = colour;
    }

    void FadeHands(AnimationState state)
    {
        if (Observed && state != null && an != null)
            an.CrossFade(state.name);
    }

    public void Update()
    {
        bool mine = IsMine;
        if (mine && bullets <= 0)
            wantButton = false;
        if (mine && sentButton != wantButton)
            CallRPC("SetMouseButton", new object[] {wantButton});
        sentButton = wantButton;
        if (bullets > 0)
        {
            UpdateZone();
            UpdatePlanting(mine);
        }
        timer.Update();
    }

    void UpdateZone()
    {
        ZoneMarker(Color.green);
        if (!InZone(transform.position))
        {
            FadeHands(idle);
            return;
        }
        bool blink = Time.time % BlinkPeriod < BlinkPeriod / 2 && pl != null && NearZoneCentre(pl.transform.position);
        ZoneMarker(blink ? Color.red : Color.green);
        FadeHands(mouseButton ? press : idle);
    }

    void UpdatePlanting(bool mine)
    {
        AnimationState planting = press;
        if (planting == null || !(planting.time > 0) || !mouseButton)
            return;
        float fraction = planting.length > 0 ? planting.time / planting.length : 1;
        if (fraction < 1)
        {
            if (_Hud != null)
                _Hud.SetProgress(fraction);
            return;
        }
        if (!mine || pl == null || pl.controller == null || !pl.ControllerIsGrounded)
            return;
        NetworkInstantiate(bombPrefab, pl.transform.position, Quaternion.identity, BombGroup);
        bullets = 0;
        pl.NextGun();
    }

    [RPC]
    public override void SetMouseButton(bool b)
    {
        mouseButton = b;
    }
}
