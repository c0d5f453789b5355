using System.Collections.Generic;
using VektuEngine;

// The soldier character, for a human and a bot alike: its controls, its view and the body's aim,
// and its movement: acceleration on a 0.02 s tick, gravity and falls, jumps, crouching, walking,
// landings, teleports, jump pads and damage zones. The device that controls it reads the controls
// or runs the bot; every other device moves its copy from the state packets and remote calls.
public partial class Player : Shared
{
    public Transform[] tSkins;
    public Transform[] ctSkins;
    public Transform[] tSkinsExtra;
    public Transform[] ctSkinsExtra;
    public Transform[] ctSkinsMobile;
    public Transform[] tSkinsMobile;
    public Transform upperBodyBone;
    public Material[] muzzleMaterials;
    public AudioClip teleportSound;
    public AudioClip teleportSound2;
    public AudioClip flashLightSound;
    public AudioClip[] ricochetSounds;
    public AudioClip[] ricochetSounds2;
    public AudioClip padSound;
    public AudioClip[] fallSounds;
    public Light[] flashLights;
    public Renderer teamRenderer;
    public Texture tTexture;
    public Texture ctTexture;
    public GameObject kamikazeExplosion;
    public GameObject kamikazeEffect;
    public AudioClip kamikazeSound;
    public int yawMin = -65;
    public int yawMax = 95;
    public Vector3 botLook;
    public float slowAccel = 0.3f;
    public float accel = 0.65f;
    public float damping = 0.93f;
    public float stopSpeed = 0.7f;
    public float healStart;
    public bool crouch;
    public float defuseStart;
    public bool crouchToggle;
    public float reachableTime = float.MaxValue;
    public int campDamage = 2;
    public float padJumpTime;
    public bool gunSelected;
    public float landTime;
    public bool exploded;


    public const float TickSeconds = 0.02f;
    public const float PitchLimit = 85;
    public const float HitSlowSeconds = 0.4f;
    public const float HitHoldSeconds = 0.2f;
    public const float AirAccel = 0.4f;
    public const float MoveFade = 0.78f;
    public const float JumpCarry = 1.5f;
    public const float FallDamageBelow = -10;
    public const float FallDamagePerSpeed = 3;
    public const float LandingBelow = -7;
    public const float LandingPause = 0.5f;
    public const float PadPause = 0.5f;
    public const float PadHoldSeconds = 1;
    public const float PadSpeed = 10;
    public const float PadLift = 0.2f;
    public const float TeleportReach = 1;
    public const float TeleportLift = 0.2f;
    public const float PadReach = 2;
    public const int ZoneIntervalMs = 1000;
    public const int ZoneDefaultDamage = 25;
    public const float HeadRayLength = 1.2f;
    public const int HeadRayMask = 1 | 1 << 10;
    public const float RemoteFollowRate = 10;
    public const float OverviewFollowRate = 5;
    public const float BackwardsAbove = 110;
    public const float BodyTurnAbove = 5;
    public const float BodyTurnRate = 10;
    public const float RunAnimationSpeed = 2f / 6;
    public const float KickEaseRate = 2;
    public const float JumpWeightFade = 0.86f;
    public const int GroundAfterJumpMs = 100;
    public const KeyCode JumpKey = KeyCode.Keypad0;
    public const KeyCode ReloadKey = KeyCode.KeypadPoint;
    static readonly TouchPhase[] BeganPhase = {TouchPhase.Began};

    public AnimationState jump
    {
        get { return State(GameNames.Clips.Jump); }
    }

    public AnimationState playerCrouch
    {
        get { return OwnState(GameNames.Clips.PlayerCrouch); }
    }

    public AnimationState playerJump
    {
        get { return OwnState(GameNames.Clips.PlayerJump); }
    }

    AnimationState OwnState(string clip)
    {
        return cachedAnimation == null ? null : cachedAnimation[clip];
    }

    static AudioClip AnyOf(AudioClip[] clips)
    {
        return clips == null ? null : clips.Random();
    }

    bool Animated
    {
        get { return enableAnims && model != null; }
    }

    public override void Awake()
    {
        base.Awake();
        cull = false;
        AwakeWeapons();
    }

    public override void Start()
    {
        base.Start();
        if (_Game != null && pv != null)
        {
            life = (int)(pv.bot ? _Game.botHealth : _Game.playerHealth);
            if (pv.kamikaze)
                life /= 2;
        }
        InvokeRepeating(FixedUpdate2, TickSeconds);
        if (EnableLogging)
            Debug.Log("Player " + name + ": start");
        if (_Game != null)
            _Game.timer.AddMethod(() => this == null || (pv != null && pv.team != 0), SetupIfStanding);
        if (Android)
            foreach (Light light in GetComponentsInChildren<Light>())
                light.gameObject.active = false;
        if (kamikazeEffect != null)
            kamikazeEffect.active = pv != null && pv.kamikaze && _Loader != null && _Loader.EnableEffects;
        if (_Game != null && !_Game.lightsOn)
            SetFlashLight(true);
        if (nameMarker != null && nameMarker.renderer != null && _Loader != null && pv != null)
            nameMarker.renderer.material.mainTexture = _Loader.getRankIcon(pv.rank);
    }

    public override void Update()
    {
        base.Update();
        if (visibleOrBot)
        {
            UpdateMove();
            UpdateRotation();
            UpdateOther();
            UpdateFzx();
        }
        if (IsMine)
        {
            if (Android && this == _Shared && !(_ObsCamera != null && _ObsCamera.overview))
                UpdateAimBot();
            if (pv != null && !pv.bot)
            {
                UpdateInput();
                UpdateC4();
                UpdateHeal();
            }
            else if (pv != null && pv.kamikaze)
                UpdateBot2();
            else
                UpdateBot();
        }
        UpdateAlways();
        FallCheck();
        timer.Update();
    }

    bool Pressed(KeyCode key)
    {
        return GameInput.GetKeyDown(key);
    }

    bool Touched(GUITexture button)
    {
        return button != null && GetTouch(button, BeganPhase);
    }

    // The local human's controls.
    public void UpdateInput()
    {
        UpdateCamping();
        Hud hud = _Hud;
        bool overview = _ObsCamera != null && _ObsCamera.overview;
        if (lockCursor || Android)
            UpdateKeys(hud, overview);
        move = moveInput;
        UpdateView(mouseInput, overview);
        UpdateTeleports();
        UpdateJumpPads();
        UpdateDamageZones();
    }

    void UpdateKeys(Hud hud, bool overview)
    {
        for (int n = 1; n <= 5; ++n)
            if (Pressed(KeyCode.Digit0 + n))
                FindGun(n);
        if (!overview)
        {
            float wheel = GameInput.GetAxis(GameNames.Axes.MouseWheel);
            if (wheel < 0 || (hud != null && Touched(hud.nextGunButton)))
                NextGun();
            if (wheel > 0)
                PrevGun();
        }
        if ((hud != null && Touched(hud.crouchButton)) || Pressed(KeyCode.X) || (_Game != null && _Game.doubleTapCrouch))
            crouchToggle = !crouchToggle;
        AnimationState crouchMotion = playerCrouch;
        if (crouchMotion == null || !crouchMotion.enabled)
            UpdateStance();
        if (Pressed(KeyCode.F) && flashLights != null && flashLights.Length > 0 && flashLights[0] != null)
            CallRPC(SetFlashLight, !flashLights[0].enabled);
        SetWantFire(fireInput);
        bool jumpAsked = Pressed(KeyCode.Space) || (hud != null && Touched(hud.jumpButton)) || GameInput.GetKey(JumpKey) ||
                         (_Game != null && _Game.doubleTapJump);
        if (jumpAsked && isGrounded)
        {
            if (crouch)
                crouchToggle = false;
            else
                CallRPC(Jump);
        }
        if (Pressed(KeyCode.R) || (hud != null && Touched(hud.reloadButton)) || GameInput.GetKey(ReloadKey))
            Reload();
    }

    // Crouch and walk; a soldier under a low ceiling is made to crouch and cannot stand up.
    void UpdateStance()
    {
        bool want = GameInput.GetKey(KeyCode.LeftCtrl) || crouchToggle;
        bool blocked = HeadBlocked();
        if (want && !crouch)
            CallRPC(SetCrouch, true);
        if (!want && crouch && !blocked)
            CallRPC(SetCrouch, false);
        bool walk = GameInput.GetKey(KeyCode.LeftShift);
        if (walk && !stref)
            CallRPC(SetStref, true);
        if (!walk && stref)
            CallRPC(SetStref, false);
        if (blocked && !crouch)
        {
            if (EnableLogging)
                Debug.Log("Player " + name + ": a low ceiling makes the soldier crouch");
            CallRPC(SetCrouch, true);
        }
    }

    static readonly Vector3[] SideRays = {Vector3.forward, Vector3.back, Vector3.left, Vector3.right};

    public bool HeadBlocked()
    {
        if (crouch)
            foreach (Vector3 side in SideRays)
                if (headhit(side))
                    return true;
        return headhit(Vector3.zero);
    }

    public bool headhit(Vector3 dir)
    {
        return Physics.Raycast(mpos, Vector3.up + dir * 0.5f, HeadRayLength, HeadRayMask);
    }

    // look: x the pitch change, y the yaw change, in degrees.
    public void UpdateView(Vector3 look, bool overview)
    {
        ObsCamera camera = _ObsCamera;
        if (camera != null && camera.thirdPerson && camera.focus != null && cam != null)
        {
            Vector3 target = camera.focus.position;
            if (overview && !OverviewTarget(camera, ref target))
                target = camera.focus.position;
            Vector3 e = Quaternion.LookRotation(target - cam.transform.position).eulerAngles;
            CamRotX = Mathf.LerpAngle(CamRotX, e.x, OverviewFollowRate * Time.deltaTime);
            Rotate(Mathf.DeltaAngle(cam.roty, e.y));
            if (overview)
                move = Quaternion.Inverse(cam.transform.rotation) * move;
            return;
        }
        if (cam == null)
            return;
        CamRotX = Mathf.Clamp(clampAngle(CamRotX) + look.x, -PitchLimit, PitchLimit);
        Rotate(look.y);
    }

    // In the overview the soldier looks at the ground under the marker.
    static bool OverviewTarget(ObsCamera camera, ref Vector3 target)
    {
        Camera main = Camera.main;
        if (main == null)
            return false;
        Ray ray = main.ScreenPointToRay(main.WorldToScreenPoint(camera.focus.position));
        RaycastHit hit;
        if (!Physics.Raycast(ray, out hit, 1000, GameNames.Layers.Sight.Mask))
            return false;
        target = hit.point + Vector3.up * camera.overviewMoveScale;
        return true;
    }

    void UpdateTeleports()
    {
        if (_Game == null || _Game.tagged1 == null || _Game.tagged2 == null)
            return;
        GameObject entry = Nearest(_Game.tagged1, TeleportReach);
        if (entry == null)
            return;
        foreach (GameObject exit in _Game.tagged2)
        {
            if (exit != null && exit.name == entry.name)
            {
                CallRPC(Telerport, exit.transform.position + Vector3.up * TeleportLift);
                return;
            }
        }
    }

    GameObject Nearest(GameObject[] objects, float reach)
    {
        Vector3 here = pos;
        foreach (GameObject candidate in objects)
            if (candidate != null && Vector3.Distance(candidate.transform.position, here) < reach)
                return candidate;
        return null;
    }

    void UpdateJumpPads()
    {
        if (_Game == null || _Game.tagged3 == null || Time.time - padJumpTime <= PadPause || !GroundedController)
            return;
        GameObject pad = Nearest(_Game.tagged3, PadReach);
        if (pad != null)
            CallRPC(Jumper, PadLaunch(pad.transform));
    }

    public static Vector3 PadLaunch(Transform pad)
    {
        return pad.forward * PadSpeed * pad.localScale.z;
    }

    // A zone's name is the damage it deals a second; a name that is no number deals 25.
    void UpdateDamageZones()
    {
        if (_Game == null || _Game.tagged4 == null || !timer.TimeElapsed(ZoneIntervalMs))
            return;
        Vector3 feet = pos + Vector3.down * 0.1f;
        foreach (GameObject zone in _Game.tagged4)
        {
            if (zone == null || zone.collider == null || !zone.collider.bounds.Contains(feet))
                continue;
            RPCSetLife(-ZoneDamage(zone.name), pv != null ? pv.ViewID : null);
            return;
        }
    }

    public static int ZoneDamage(string zoneName)
    {
        int damage;
        if (!int.TryParse(zoneName, out damage) || damage == 0)
            damage = ZoneDefaultDamage;
        return damage;
    }

    // A remote copy follows the received view angles; every copy's upper body leans where its view
    // looks.
    public void UpdateRotation()
    {
        if (cam == null)
            return;
        if (!IsMine)
        {
            float dt = Time.deltaTime;
            CamRotX = Mathf.LerpAngle(CamRotX, syncPitch, dt * RemoteFollowRate);
            float yaw = cam.roty;
            Rotate(Mathf.LerpAngle(yaw, syncYaw, dt * RemoteFollowRate) - yaw);
        }
        if (Animated)
            UpdateAimBlend();
    }

    static readonly Vector3[] AimBlendPoints = {
        Vector3.zero, new Vector3(1, 1, 0), Vector3.up, new Vector3(-1, 1, 0), Vector3.right,
        Vector3.zero, Vector3.left, new Vector3(1, -1, 0), Vector3.down, new Vector3(-1, -1, 0),
    };

    // Ten poses around the middle one, weighted by how near the view's pitch and its yaw against
    // the body come to each; the poses hold their first frame unless the weapon fired lately.
    void UpdateAimBlend()
    {
        if (gun == null)
            return;
        Vector3 p = AimBlendPoint();
        AnimationState[] blends = crouch ? gun.blendsCrouch : gun.blends;
        foreach (AnimationState state in blends)
        {
            if (state == null)
                continue;
            state.speed = gun.recentlyFired ? 1 : 0;
            if (!gun.recentlyFired)
                state.time = 0;
        }
        for (int i = 1; i < blends.Length && i < AimBlendPoints.Length; ++i)
            if (blends[i] != null)
                SetWeight(blends[i], AimBlendWeight(i, p));
    }

    // x: the body's yaw against the view's as a share of its limit on that side; y: the pitch, up
    // positive, as a share of 45 degrees.
    public Vector3 AimBlendPoint()
    {
        Vector3 a = clampAngles(new Vector3(CamRotX, clampAngle(model.roty - cam.roty), 0));
        float px = AimShare(a.y, -yawMin, -1, 0) + AimShare(a.y, yawMax, 0, 1);
        return new Vector3(px, -Mathf.Clamp(a.x / 45f, -1, 1), 0);
    }

    public static float AimBlendWeight(int pose, Vector3 p)
    {
        return pose == 5 ? 1 : Mathf.Max(0, 1 - (p - AimBlendPoints[pose]).magnitude);
    }

    static float AimShare(float yaw, float range, float min, float max)
    {
        return range > 0 ? Mathf.Clamp(yaw / range, min, max) : 0;
    }

    public void SetWeight(AnimationState s, float w)
    {
        Animation body = an;
        if (body != null)
            body.Blend(s.name, w, 0);
    }

    // The view may turn up to 95 degrees left of the body and 65 right before the body follows.
    public void Rotate(float yaw)
    {
        if (!Animated || cam == null)
        {
            transform.Rotate(0, yaw, 0, Space.World);
            return;
        }
        cam.transform.Rotate(0, yaw, 0, Space.World);
        float m = model.roty;
        float c = cam.roty;
        float d = clampAngle(m - c);
        if (d < yawMin)
            model.roty = Mathf.MoveTowardsAngle(m, c, yawMin - d);
        else if (d > yawMax)
            model.roty = Mathf.MoveTowardsAngle(m, c, d - yawMax);
    }

    // The movement tick: steady input settles the speed at 0.93 a / 0.07, about 8.6 units a
    // second on the ground. Only a slowing soldier stops below the stop speed: the first tick
    // from a standstill gives less than it, and would otherwise never let one start.
    public void FixedUpdate2()
    {
        float before = vel.magnitude;
        if (move.magnitude > 0 && cam != null)
        {
            Vector3 dir = ZeroYNorm(cam.transform.rotation * move);
            vel += dir * Acceleration * PlayerSpeedFactor * WeaponSpeedFactor;
        }
        vel *= damping;
        float speed = vel.magnitude;
        if (speed < stopSpeed && speed <= before && Time.time - hitTime > HitHoldSeconds)
            vel = Vector3.zero;
        move *= MoveFade;
    }

    public float Acceleration
    {
        get
        {
            if (_Game != null && _Game.slowDown && Time.time - hitTime < HitSlowSeconds)
                return accel / 4;
            if (crouch || stref)
                return slowAccel;
            if (!isGrounded)
                return AirAccel;
            return accel;
        }
    }

    static float PlayerSpeedFactor
    {
        get { return _Game != null ? _Game.playerSpeedFactor : 1; }
    }

    bool GroundedController
    {
        get { return controller != null && controller.isGrounded; }
    }

    // The frame's displacement; a jump-pad launch keeps its velocity for a second on the ground.
    public void UpdateFzx()
    {
        float dt = Time.deltaTime;
        if (synced)
            move = syncMove;
        synced = false;
        if (!GroundedController)
            fallVel += Physics.gravity * dt;
        else if (Time.time - padJumpTime > PadHoldSeconds)
            fallVel = Vector3.zero;
        Vector3 step = climb ? UpdateClimb(Vector3.zero) : (vel + fallVel) * dt;
        if (lift > 0)
            step += new Vector3(0, lift, 0) * dt / TickSeconds;
        Move(step);
    }

    // Running, crouching and standing; the body walks backwards when it moves against the view.
    public void UpdateMove()
    {
        if (Animated && controller != null)
        {
            Vector3 v = controller.velocity;
            v.y = 0;
            if (v.magnitude > 0.1f)
                AnimateRun(v);
            else
                Fade(crouch ? crouchIdle : idle);
        }
        if (observed && _ObsCamera != null && _ObsCamera.bob != null)
        {
            Animation bob = _ObsCamera.bob.GetComponent<Animation>();
            if (bob != null)
                bob.CrossFade(vel.magnitude > 0.1f ? GameNames.Clips.ViewBob1 : GameNames.Clips.ViewBob2);
        }
    }

    void AnimateRun(Vector3 v)
    {
        float heading = Quaternion.LookRotation(v).eulerAngles.y;
        bool backwards = cam != null && Mathf.Abs(Mathf.DeltaAngle(heading, cam.roty)) > BackwardsAbove;
        Quaternion target = Quaternion.LookRotation(backwards ? -v : v);
        Transform body = model.transform;
        if (Quaternion.Angle(body.rotation, target) > BodyTurnAbove)
            body.rotation = Quaternion.Slerp(body.rotation, target, Time.deltaTime * BodyTurnRate);
        float speed = (backwards ? -1 : 1) * RunAnimationSpeed * v.magnitude;
        if (Time.time - groundTime >= 1)
            speed = 0;
        foreach (AnimationState state in new[] {run, crouchRun})
            if (state != null)
                state.speed = speed;
        Fade(crouch ? crouchRun : run);
    }

    public void UpdateOther()
    {
        UpdateBotWeapon();
        if (observed && camOffset != null)
        {
            Transform kick = camOffset.transform;
            kick.localRotation = Quaternion.Slerp(kick.localRotation, Quaternion.identity, Time.deltaTime * KickEaseRate);
        }
        AnimationState jumping = jump;
        if (Animated && isGrounded && jumping != null && jumping.weight > 0)
            jumping.weight *= JumpWeightFade;
    }

    // The jump adds no upward speed: the rise is the view's and the body's animation.
    [RPC]
    public void Jump()
    {
        AnimationState viewJump = playerJump;
        if (viewJump != null)
        {
            viewJump.layer = 2;
            cachedAnimation.Play(viewJump.name);
        }
        AudioClip step = AnyOf(dirtSounds);
        if (step != null)
            PlayOneShot(step);
        AnimationState jumping = jump;
        if (Animated && jumping != null)
        {
            jumping.time = 0;
            Fade(jumping);
        }
        timer.AddMethod(GroundAfterJumpMs, () => groundTime = 0);
        vel *= JumpCarry;
    }

    // Standing up plays the crouch motion backwards.
    [RPC]
    public void SetCrouch(bool on)
    {
        crouch = on;
        AnimationState motion = playerCrouch;
        if (motion != null)
        {
            cachedAnimation.Play(motion.name);
            motion.speed = on ? 1 : -1;
            motion.time = on ? 0 : motion.length;
        }
        if (Animated)
            StopAimBlends();
    }

    [RPC]
    public void SetStref(bool on)
    {
        stref = on;
    }

    // Off the pad first, so that the ground does not stop the launch at once.
    [RPC]
    public void Jumper(Vector3 v)
    {
        if (EnableLogging)
            Debug.Log("Player " + name + ": launched at " + v);
        AnimationState jumping = jump;
        if (Animated && jumping != null)
            Fade(jumping);
        padJumpTime = Time.time;
        vel = Vector3.zero;
        transform.position += (v.normalized + Vector3.up) * PadLift;
        if (padSound != null)
            PlayOneShot(padSound);
        fallVel = v;
    }

    [RPC]
    public void Telerport(Vector3 p)
    {
        if (teleportSound != null)
            AudioSource.PlayClipAtPoint(teleportSound, p);
        transform.position = p;
        if (teleportSound2 != null)
            AudioSource.PlayClipAtPoint(teleportSound2, p);
    }

    // Falls hurt a human from 10 units a second down; a landing from 7 slows it like a hit.
    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (pv == null || pv.bot || controller == null)
            return;
        Land(controller.velocity.y, hit.gameObject != null && hit.gameObject.tag == GameNames.Tags.NoFallDamage);
    }

    public void Land(float fallSpeed, bool soft)
    {
        if (!IsMine)
            return;
        if (!soft && fallSpeed < FallDamageBelow)
        {
            fallVel = Vector3.zero;
            vel = Vector3.zero;
            RPCSetLife((int)(fallSpeed * FallDamagePerSpeed), pv.ViewID);
            AudioClip fall = AnyOf(fallSounds);
            if (fall != null)
                PlayOneShot(fall);
        }
        if (fallSpeed < LandingBelow && Time.time - landTime > LandingPause)
        {
            landTime = Time.time;
            hitTime = Time.time;
            AudioClip step = AnyOf(dirtSoundGet);
            if (step != null)
                PlayOneShot(step);
            if (cachedAnimation != null && cachedAnimation[GameNames.Clips.Land] != null)
                cachedAnimation.Play(GameNames.Clips.Land);
        }
    }
}
