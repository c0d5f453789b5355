using System.Collections.Generic;
using VektuEngine;

// A character's start-up on every device, its per-frame steps in their fixed order, the cull
// that hides characters the local camera cannot see, team markers, ladders, doors and the small
// presentation helpers the characters share.
public partial class Shared
{
    public const float VisibleHoldSeconds = 0.5f;
    public const float LadderHoldSeconds = 0.6f;
    public const float UseDistance = 2;
    public const float JumpDistance = 3;
    public const float BotFollow = 5;
    public const float HumanFollow = 20;
    public const int PingFpsMs = 3000;
    const string LocalPrefix = "Local ";
    const string RemotePrefix = "Remote ";
    const string NoRecordText = ": no player record yet";
    const string InfoLife = " life ";
    const string InfoRank = " rank ";
    const float AimedAngle = 50;

    public void DestroyMobile()
    {
        bool animationsOff = _Loader != null && _Loader.disableAnims;
        Component kept = animationsOff ? mobileModel : fullModel;
        Component dropped = animationsOff ? fullModel : mobileModel;
        if (kept != null)
            model = kept.GetComponent<Bs>();
        if (dropped != null && dropped != kept)
            DestroyImmediate(dropped.gameObject);
    }

    public override void Awake()
    {
        if (EnableLogging)
            Debug.Log("Shared " + name + ": awake");
        if (isEditor)
            DestroyMobile();
        if (vektu)
        {
            foreach (ParleyView view in GetComponentsInChildren<ParleyView>())
                view.enabled = false;
        }
        else
        {
            foreach (NetworkView view in GetComponentsInChildren<NetworkView>())
                view.enabled = false;
        }
        enabled = false;
        base.Awake();
        ObserveWithViews();
        if (markers != null && markers.childCount > 0)
            nameMarker = markers.GetChild(0);
    }

    public virtual void Start()
    {
        bool mine = IsMine;
        NavMeshAgent agent = GetComponent<NavMeshAgent>();
        if (mine && bot)
            PlaceBotOnNavMesh(agent);
        else if (agent != null)
            Destroy(agent);
        if (mine && !bot)
        {
            _Shared = this;
            _Player = this as Player;
            lockCursor = true;
        }
        if (mine && pv != null)
            CallRPC(SetPlType, (int)pv.plType);
        foreach (Rigidbody body in GetComponentsInChildren<Rigidbody>())
            body.isKinematic = true;
        if (enableAnims && model != null)
            DisableModelColliders();
        name = (mine ? LocalPrefix : RemotePrefix) + (pv == null ? "" : pv.playerName) + ViewID2;
        controller = GetComponent<CharacterController>();
        debugTarget = GameObject.FindWithTag(GameNames.Tags.Debug);
        if (this == _Shared)
            CameraLeavesThirdPerson();
    }

    void PlaceBotOnNavMesh(NavMeshAgent agent)
    {
        NavMeshHit hit;
        if (NavMesh.FindClosestEdge(pos, out hit, 1))
            pos = hit.position;
        else if (EnableLogging)
            Debug.LogWarning("Shared " + name + ": no navigation mesh near " + pos);
        navMeshAgentCache = agent;
        if (agent == null)
            return;
        agent.enabled = true;
        agent.updateRotation = false;
        agent.updatePosition = false;
    }

    // The ragdoll's bones keep their colliders for the fall; while alive only the character's
    // own, the model's and the head's collide.
    void DisableModelColliders()
    {
        Transform modelTransform = model.transform;
        foreach (Collider part in modelTransform.GetComponentsInChildren<Collider>())
        {
            Transform at = part.transform;
            if (at == transform || at == modelTransform || at.name == GameNames.Objects.KeptCollider ||
                at.name == GameNames.Objects.HeadCollider)
                continue;
            part.enabled = false;
        }
    }

    public virtual void Update()
    {
        if (pv == null && EnableLogging)
            Debug.Log(name + NoRecordText);
        UpdateVisibility();
        UpdateFpsAndMatrix();
        UpdateSyncPos();
        UpdateV();
        UpdateNavMeshLink2();
        UpdateOther2();
    }

    public void UpdateSyncPos()
    {
        if (IsMine)
        {
            syncPos = pos;
            return;
        }
        if (!visible)
        {
            if (Time.frameCount % (30 + Random.Range(0, 30)) == 0)
                pos = syncPos;
            return;
        }
        float d = Vector3.Distance(pos, syncPos);
        if (d > JumpDistance)
        {
            pos = syncPos;
            return;
        }
        Vector3 target = Vector3.Lerp(pos, syncPos, deltaTime * FollowRate);
        ControllerMove(target - pos);
    }

    // Remote soldiers of human players are drawn hard to their packets; bots and monsters softly.
    internal float FollowRate
    {
        get { return !bot && this is Player ? HumanFollow : BotFollow; }
    }

    public void UpdateVisibility()
    {
        if (Time.frameCount % 3 == 0)
            Cull();
    }

    // A character seen stays shown for the hold; the local one is never culled.
    internal void Cull()
    {
        if (!cull || this == _Shared || !(Time.time - lastVisibleTime > VisibleHoldSeconds))
            return;
        bool seen = SeenByCamera();
        if (seen)
            lastVisibleTime = Time.time;
        if (seen != visible)
            SetVisible(seen);
    }

    bool SeenByCamera()
    {
        if (_Loader != null && _Loader.PlayersAlwaysVisible2)
            return true;
        if (observed)
            return true;
        Camera main = Camera.main;
        if (main == null)
            return true;
        Vector3 right = main.transform.rotation * Vector3.right;
        Vector3 p = syncPos + hposdist;
        return CheckRay(p) || CheckRay(p + right) || CheckRay(p - right) || CheckRay(syncPos + Vector3.up * 0.1f);
    }

    // A device that controls bots keeps every collider on: its bots must hit what they cannot see.
    void SetVisible(bool seen)
    {
        visible = seen;
        if (controller != null)
            controller.enabled = seen || bot || ControlsBots();
        if (seen)
            ShowHidden();
        else
            Hide();
    }

    static bool ControlsBots()
    {
        if (_Game == null)
            return false;
        foreach (PlayerView view in _Game.playerViews)
            if (view != null && view.bot && view.IsMine)
                return true;
        return false;
    }

    void ShowHidden()
    {
        if (hiddenRenderers != null)
        {
            for (int i = 0; i < hiddenRenderers.Length; ++i)
                if (hiddenRenderers[i] != null)
                    hiddenRenderers[i].gameObject.layer = hiddenLayers[i];
        }
        if (hiddenAnimations != null)
        {
            foreach (Animation animation in hiddenAnimations)
                if (animation != null)
                    animation.enabled = true;
        }
    }

    void Hide()
    {
        hiddenRenderers = model == null ? new Renderer[0] : model.GetComponentsInChildren<Renderer>();
        hiddenLayers = new int[hiddenRenderers.Length];
        for (int i = 0; i < hiddenRenderers.Length; ++i)
        {
            hiddenLayers[i] = hiddenRenderers[i].gameObject.layer;
            hiddenRenderers[i].gameObject.layer = GameNames.Layers.Hidden.number;
        }
        hiddenAnimations = GetComponentsInChildren<Animation>();
        foreach (Animation animation in hiddenAnimations)
            animation.enabled = false;
    }

    public void UpdateFpsAndMatrix()
    {
        if (_Game == null)
            return;
        if (_Game.matrix && Master && Time.frameCount % 15 == 0 && cam != null && EnemyHeadInSight())
            matrixSeen = Time.time;
        if (!_Game.timer.TimeElapsed(PingFpsMs) || !IsMine || bot)
            return;
        int ping = vektu ? EnginePing() : ParleyNetwork.GetPing();
        if (!vektu && !offlineMode && _Loader != null)
            _Loader.avrgPing = (_Loader.avrgPing + ping) / 2;
        CallRPC(SetPingFps, (int)_Game.timer.GetFps(), ping, _Loader == null ? 0 : _Loader.exceptionCount);
    }

    bool EnemyHeadInSight()
    {
        foreach (Shared other in enemies)
            if (other != null && CheckRay(cam.transform, other.hpos))
                return true;
        return false;
    }

    static int EnginePing()
    {
        if (!Network.isClient || Network.connections.Length == 0)
            return 0;
        return Network.GetAveragePing(Network.connections[0]);
    }

    public void UpdateV()
    {
        if (Time.frameCount % (Android ? 30 : 3) != 0)
            return;
        PlayerView local = _Game == null ? null : _Game.localView;
        bool stranger = local != null && local.team != 0 && pv != null && pv.team != local.team;
        Renderer nameRenderer = nameMarker == null ? null : nameMarker.renderer;
        Renderer teamRenderer = teamMarker == null ? null : teamMarker.renderer;
        if (stranger)
        {
            if (nameRenderer != null)
                nameRenderer.enabled = false;
            if (teamRenderer != null)
                teamRenderer.enabled = false;
            return;
        }
        if (teamRenderer != null)
            teamRenderer.enabled = true;
        if (nameRenderer != null)
            nameRenderer.enabled = !observed;
        if (nameMarker != null && Camera.main != null)
            nameMarker.LookAt(Camera.main.transform);
    }

    public void UpdateOther2()
    {
        if (markers != null)
            markers.position = visible ? pos : syncPos;
        if (!visible)
            return;
        if (IsMine && cam != null)
            UseWhatIsAhead();
        if (controller != null && controller.isGrounded)
            groundTime = Time.time;
        else
            airTime = Time.time;
        if (observed)
            UpdateAimed();
    }

    void UseWhatIsAhead()
    {
        Transform view = cam.transform;
        Vector3 direction = move != Vector3.zero ? view.rotation * move : view.forward;
        Ray ray = new Ray(mpos, direction);
        if (Physics.Raycast(ray, UseDistance, GameNames.Layers.Ladders.Mask))
            ladderTime = Time.time + LadderHoldSeconds;
        UpdateLadder();
        bool touch = Android;
        if (touch || GameInput.GetKeyDown(KeyCode.E) || bot)
            OpenDoorAhead(ray, touch);
    }

    public void UpdateLadder()
    {
        if (ladderTime > Time.time && !climb)
            CallRPC(SetClimb, true);
        else if (!(ladderTime > Time.time) && climb)
            CallRPC(SetClimb, false);
    }

    // On a touch device a human opens doors by walking into them and never closes them.
    void OpenDoorAhead(Ray ray, bool touch)
    {
        RaycastHit hit;
        if (!Physics.Raycast(ray, out hit, UseDistance, GameNames.Layers.Props.Mask))
            return;
        Door door = hit.transform.GetComponentInParrent<Door>();
        if (door == null || (door.cachedAnimation != null && door.cachedAnimation.isPlaying))
            return;
        if (!touch || !door.isOpen || bot)
            door.CallRPC("OpenDoor", new object[] {!door.isOpen});
    }

    void UpdateAimed()
    {
        aimed = null;
        if (_Game != null && _ObsCamera != null)
        {
            Vector3 forward = _ObsCamera.transform.forward;
            foreach (Shared other in _Game.shareds)
            {
                if (other == null || other == this)
                    continue;
                float distance = Vector3.Distance(other.pos, pos);
                if (Vector3.Angle(forward, other.hpos - hpos) < AimedAngle / distance)
                {
                    aimed = other;
                    break;
                }
            }
        }
        if (_Hud == null || _Hud.infoText == null)
            return;
        bool mate = aimed != null && aimed.pv != null && pv != null && aimed.pv.team == pv.team;
        _Hud.infoText.text = mate ? aimed.pv.playerName + InfoLife + aimed.life + InfoRank + aimed.pv.rank : "";
    }

    // Looking up climbs, looking down descends, without gravity.
    public Vector3 UpdateClimb(Vector3 step)
    {
        float dt = deltaTime;
        fallVel = Vector3.zero;
        return step + Vector3.up * cam.transform.forward.y * 0.1f * dt / 0.02f + vel * dt;
    }

    [RPC]
    public virtual void SetClimb(bool on)
    {
        climb = on;
    }

    [RPC]
    public virtual void SetPlType(int type)
    {
        if (pv == null)
            return;
        pv.plType = (PlType)type;
        if (EnableLogging)
            Debug.Log("Shared " + name + ": type " + type);
    }

    [RPC]
    public virtual void SetPingFps(int fps, int ping, int errors)
    {
        if (pv == null)
            return;
        pv.fps = fps;
        pv.ping = ping;
        pv.errors = errors;
    }

    public virtual void SetRendererActive(bool on)
    {
        if (renderers == null)
            return;
        foreach (Renderer each in renderers)
            if (each != null)
                each.enabled = on;
    }

    public new SkinnedMeshRenderer renderer
    {
        get
        {
            if (skinnedRenderer == null)
                skinnedRenderer = GetComponentInChildren<SkinnedMeshRenderer>();
            return skinnedRenderer;
        }
    }

    public Animation an
    {
        get { return model == null ? null : model.GetComponent<Animation>(); }
    }

    // The names of the model's run and idle states; a zombie's are its own.
    protected virtual string RunState
    {
        get { return GameNames.Clips.Run; }
    }

    protected virtual string IdleState
    {
        get { return GameNames.Clips.Idle; }
    }

    public AnimationState run
    {
        get { return State(RunState); }
    }

    public AnimationState crouchRun
    {
        get { return State(GameNames.Clips.CrouchWalk); }
    }

    public AnimationState idle
    {
        get { return State(IdleState); }
    }

    public AnimationState crouchIdle
    {
        get { return State(GameNames.Clips.CrouchIdle); }
    }

    // The model's state of a clip, or null while there is no model.
    protected AnimationState State(string clip)
    {
        Animation animation = an;
        return animation == null ? null : animation[clip];
    }

    public void Fade(AnimationState state)
    {
        Animation animation = an;
        if (animation != null && state != null)
            animation.CrossFade(state.name);
    }

    public void WalkSound()
    {
        if (!isGrounded || stref)
            return;
        AudioClip clip = RandomClip(dirtSoundGet);
        if (clip != null)
            PlayOneShot(clip, observed ? 0.5f : 1);
    }

    public AudioClip[] dirtSoundGet
    {
        get { return _Loader != null && _Loader.altSounds ? dirtSounds2 : dirtSounds; }
    }

    public Transform Headg
    {
        get { return _Loader != null && _Loader.disableAnims ? mobileHead : head; }
    }

    public Vector3 hpos
    {
        get
        {
            Transform at = Headg;
            return at == null ? pos : at.position;
        }
    }

    public Vector3 hposdist
    {
        get { return hpos - pos; }
    }

    public Vector3 mpos
    {
        get { return (hpos + pos) / 2; }
    }

    public IEnumerable<Shared> enemies
    {
        get
        {
            if (_Game == null)
                yield break;
            foreach (Shared other in _Game.shareds)
                if (other != null && other.pv != null && pv != null && other.pv.team != pv.team)
                    yield return other;
        }
    }

    static void CameraLeavesThirdPerson()
    {
        if (_ObsCamera == null)
            return;
        _ObsCamera.thirdPerson = false;
        _ObsCamera.overview = false;
    }
}
