using VektuEngine;

// The zombie of the zombie and survival modes: runs, walks or stands, sighs now and then,
// attacks in melee once a second, jumps, and is pushed back and slowed when hit. A human plays
// it with keys and touch controls; on the master a bot brain drives it.
public partial class Monster : Shared
{
    public const float AttackSeconds = 1;
    public const float AttackAngle = 50;
    public const int BaseDamage = 60;
    public const float WalkFactor = 0.7f;
    public const float HitSlowSeconds = 0.2f;
    public const int RandomSpeedMs = 3000;
    public const float PitchLimit = 85;
    public const float MinSpeed = 0.5f;
    public const float MaxSpeed = 2;
    public const string WalkState = GameNames.Clips.MonsterWalk;
    public const string JumpState = GameNames.Clips.MonsterJump;
    public const int StateRun = 0;
    public const int StateWalk = 1;
    public const int StateStand = 2;
    static readonly TouchPhase[] StationaryPhase = {TouchPhase.Stationary};
    static readonly TouchPhase[] BeganPhase = {TouchPhase.Began};

    public AudioClip[] sighSounds;
    public AudioClip[] attackSounds;
    public int state;
    public float runAnimSpeed = 1;
    public float walkAnimSpeed = 1;
    public float nextSighTime;
    public bool randomSpeed;
    public float speedFactor = 1;
    public int sentState;
    public float walkToggleTime;
    public bool walking;
    public float attackTime;
    public float sighTime;
    public float speed = 1.5f;
    public float knockback = 0.1f;

    public override void Start()
    {
        if (_Game != null)
            life = (int)(life * _Game.zombieHealthFactor);
        SetUpAnimations();
        base.Start();
    }

    protected override string RunState
    {
        get { return GameNames.Clips.MonsterRun; }
    }

    protected override string IdleState
    {
        get { return GameNames.Clips.MonsterIdle; }
    }

    AnimationState sight
    {
        get { return State(GameNames.Clips.MonsterSight); }
    }

    AnimationState walk
    {
        get { return State(WalkState); }
    }

    void SetUpAnimations()
    {
        if (!enableAnims)
            return;
        AnimationState attackState = State(GameNames.Clips.MonsterAttack);
        if (attackState != null)
            attackState.layer = 1;
        if (sight != null)
            sight.layer = 1;
        if (run != null)
        {
            run.speed = runAnimSpeed;
            run.wrapMode = WrapMode.Loop;
        }
        if (walk != null)
        {
            walk.speed = walkAnimSpeed;
            walk.wrapMode = WrapMode.Loop;
        }
        if (idle != null)
            idle.wrapMode = WrapMode.Loop;
    }

    public override void Update()
    {
        base.Update();
        if (IsMine)
        {
            if (bot)
                UpdateBot();
            else
                UpdateInput();
        }
        if (visibleOrBot)
        {
            UpdatePhysics();
            UpdateOther();
        }
        FallCheck();
        timer.Update();
    }

    // The sigh animation holds the monster still.
    public bool Sighing
    {
        get
        {
            AnimationState sighState = sight;
            return sighState != null && Time.time - sighTime < sighState.length;
        }
    }

    public void UpdateInput()
    {
        Hud hud = _Hud;
        float padRadius = _Loader != null ? _Loader.padRadius : 2;
        bool forward = GameInput.GetKey(KeyCode.Up) ||
                       (hud != null && hud.moveStick != null && GetTouch(hud.moveStick, padRadius, StationaryPhase));
        if (forward)
        {
            move = new Vector3(0, 0, 1);
            state = GameInput.GetKey(KeyCode.LeftShift) ? StateWalk : StateRun;
        }
        else
        {
            move = Vector3.zero;
            state = StateStand;
        }
        if (GameInput.GetKeyDown(KeyCode.LeftCtrl))
            CallRPC(nameof(Sigh), new object[0]);
        if (fireInput && Time.time - attackTime > AttackSeconds)
            CallRPC(nameof(PlayAttack), new object[0]);
        bool jump = GameInput.GetKeyDown(KeyCode.Space) || (hud != null && hud.jumpButton != null && GetTouch(hud.jumpButton, BeganPhase));
        if (jump && isGrounded)
            CallRPC(nameof(Jump), new object[0]);
        if (_ObsCamera != null && _ObsCamera.thirdPerson)
            transform.rotation = Quaternion.Euler(0, _ObsCamera.transform.eulerAngles.y, 0);
        else
            transform.Rotate(0, mouseInput.y, 0, Space.World);
        if (cam != null)
        {
            cam.transform.position = Vector3.MoveTowards(cam.transform.position, hpos, Time.deltaTime * 10);
            CamRotX = Mathf.Clamp(clampAngle(CamRotX) + mouseInput.x, -PitchLimit, PitchLimit);
        }
    }

    // The master's brain: it runs at its enemy along the agent's path and bites once a second.
    public void UpdateBot()
    {
        move = Vector3.zero;
        if (_Game != null && _Game.roundStart - Time.time > 0.5f)
            return;
        UpdateFollow();
        if (onLink)
            return;
        if (Time.time > walkToggleTime)
        {
            walkToggleTime = Time.time + Random.Range(0f, 10f);
            walking = !walking;
        }
        state = walking ? StateWalk : StateRun;
        if (enemy != null && Vector3.Distance(enemy.pos, pos) < stopDistance && Time.time - attackTime > AttackSeconds)
            CallRPC(nameof(PlayAttack), new object[0]);
        if (Sighing)
            move = Vector3.zero;
        CorrectNavPos();
        if (move == Vector3.zero)
            state = StateStand;
        BotDieCheck();
    }

    // The zombie faces where the link takes it.
    public override void UpdateNavMeshLink2()
    {
        if (!onLink)
            return;
        Vector3 d = linkEnd - pos;
        base.UpdateNavMeshLink2();
        d.y = 0;
        if (d != Vector3.zero)
            transform.forward = d;
    }

    public void UpdatePhysics()
    {
        float dt = Time.deltaTime;
        if (synced)
            move = syncMove;
        if (!IsMine)
            FollowSyncedView(dt);
        Vector3 step;
        if (climb)
            step = UpdateClimb(Vector3.zero);
        else
        {
            Vector3 m = state == StateWalk ? move * WalkFactor : move;
            if (Sighing)
                m = Vector3.zero;
            float zombieSpeed = _Game != null ? _Game.zombieSpeedFactor : 1;
            vel = transform.rotation * m * speed * speedFactor * zombieSpeed;
            if (pv != null && pv.plType == PlType.Monster && Time.time - hitTime < HitSlowSeconds)
                vel *= 0.5f;
            if (isGrounded)
                fallVel.y = 0;
            else
                fallVel += Physics.gravity * dt;
            move *= 0.98f;
            step = (vel + fallVel) * dt + new Vector3(0, lift * 1.5f, 0) * dt / 0.02f;
        }
        Move(step);
        synced = false;
    }

    void FollowSyncedView(float dt)
    {
        if (Android || isEditor)
        {
            if (!synced)
                return;
            transform.rotation = Quaternion.Euler(0, syncYaw, 0);
            if (cam != null)
                CamRotX = syncPitch;
            return;
        }
        transform.rotation = Quaternion.Euler(0, Mathf.LerpAngle(transform.eulerAngles.y, syncYaw, dt * 30), 0);
        if (cam != null)
            CamRotX = Mathf.LerpAngle(CamRotX, syncPitch, dt * 30);
    }

    public void UpdateOther()
    {
        if (IsMine)
        {
            if (randomSpeed && timer.TimeElapsed(RandomSpeedMs))
                CallRPC(nameof(SetSpeed), new object[] {RandomSpeed(speedFactor, Random.value)});
            if (state != sentState)
            {
                CallRPC(nameof(SetState), new object[] {state});
                sentState = state;
            }
            if (Time.time > nextSighTime)
            {
                nextSighTime = Time.time + Random.Range(10, 20);
                CallRPC(bot ? nameof(Sigh) : nameof(SighSound), new object[0]);
            }
        }
        if (!enableAnims)
            return;
        float zombieSpeed = _Game != null ? _Game.zombieSpeedFactor : 1;
        if (walk != null)
            walk.speed = Mathf.Max(walkAnimSpeed * 0.6f, walkAnimSpeed * zombieSpeed * speedFactor);
        if (run != null)
            run.speed = Mathf.Max(runAnimSpeed * 0.6f, runAnimSpeed * zombieSpeed * speedFactor);
        Fade(state == StateStand ? idle : state == StateRun ? run : walk);
    }

    // Near 1 plus a random amount, kept within what the guard takes: repeated changes would
    // otherwise climb past twice the speed.
    public static float RandomSpeed(float current, float random)
    {
        return Mathf.Clamp(Mathf.Lerp(1, current + random, 0.7f), MinSpeed, MaxSpeed);
    }

    void PlayFrom(AudioClip[] clips)
    {
        if (clips != null && clips.Length > 0)
            PlayOneShot(clips[Random.Range(0, clips.Length)]);
    }

    [RPC]
    public void PlayAttack()
    {
        PlayFrom(attackSounds);
        AnimationState attackState = State(GameNames.Clips.MonsterAttack);
        if (enableAnims && attackState != null)
        {
            an.Rewind(attackState.name);
            an.Blend(attackState.name);
        }
        attackTime = Time.time;
        Shared target = null;
        foreach (Shared other in enemies)
        {
            if (other != null && Vector3.Distance(other.pos, pos) < stopDistance &&
                Vector3.Angle(transform.forward, other.pos - pos) < AttackAngle)
            {
                target = other;
                break;
            }
        }
        enemy = target;
        if (target == null)
            return;
        ShowBlood(target);
        if (IsMine && pv != null)
            target.RPCSetLife(-AttackDamage(target), pv.ViewID);
    }

    // 60 times the zombie damage factor, times the bots' accuracy for a bot against a human.
    public int AttackDamage(Shared target)
    {
        float factor = _Game != null ? _Game.zombieDamageFactor : 1;
        float damage = (int)(BaseDamage * factor);
        if (bot && !target.bot && _Game != null)
            damage *= _Game.botAccuracy;
        return (int)damage;
    }

    void ShowBlood(Shared target)
    {
        if (_Loader == null || !_Loader.EnableBlood || _Game == null || _Game.blood == null)
            return;
        _Game.blood.position = Vector3.Lerp(pos, target.pos, 0.8f);
        _Game.blood.rotation = Quaternion.identity;
        if (_Game.bloodEmitters == null)
            return;
        foreach (ParticleEmitter emitter in _Game.bloodEmitters)
            if (emitter != null)
                emitter.Emit(1);
    }

    public void Attack()
    {
    }

    [RPC]
    public void Sigh()
    {
        sighTime = Time.time;
        if (enableAnims && sight != null)
            an.Blend(sight.name);
        PlayFrom(sighSounds);
    }

    [RPC]
    public void SighSound()
    {
        PlayFrom(sighSounds);
    }

    [RPC]
    public void Jump()
    {
        if (EnableLogging)
            Debug.LogWarning("Monster " + name + ": jump");
        Animation own = cachedAnimation;
        if (own != null && own[JumpState] != null)
        {
            own[JumpState].layer = 2;
            own.Play(JumpState);
        }
        PlayFrom(dirtSounds);
        vel *= 1.2f;
    }

    [RPC]
    public void SetState(int value)
    {
        state = value;
    }

    [RPC]
    public void SetSpeed(float value)
    {
        speedFactor = value;
    }

    public override void OnPlConnected()
    {
        base.OnPlConnected();
        if (pv != null)
            CallRPCTo(nameof(SetPlType), new object[] {(int)pv.plType});
        CallRPCTo(nameof(SetLife2), new object[] {life});
        CallRPCTo(nameof(SetState), new object[] {state});
    }
}
