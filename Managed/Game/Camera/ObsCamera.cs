using System.Collections.Generic;
using System.Reflection;
using VektuEngine;

// The camera rig of a match: it follows one character, the local player's while there is one,
// else the one the spectator picks, in first person, third person or (in survival) from above.
// It also applies the zoom, the quality level and image effects, the HUD's lines about the
// observed player, the crosshair and the camera's shake animations.
public class ObsCamera : Bs
{
    public AudioClip clipOutSound;
    public AudioClip clipInSound;
    public AudioClip drawSound;
    public AudioClip boltPullSound;
    public Transform shake;
    public Renderer[] fpRenderers = new Renderer[0];
    public Component bob;
    public ferk.Timer timer = new ferk.Timer();
    public Behaviour imageEffect1;
    public Behaviour imageEffect2;
    public Behaviour imageEffect3;
    public Behaviour depthOfField;
    public Behaviour imageEffect5;
    public Behaviour imageEffect6;
    public Transform focus;
    public Behaviour menuEffect;
    public Vector3[] crosshair = {
        Vector3.left * 3, Vector3.left * 8, Vector3.up * 3, Vector3.up * 8,
        Vector3.right * 3, Vector3.right * 8, Vector3.down * 3, Vector3.down * 8,
    };
    Shared observedCharacter;
    public float wallCheck;
    public float backOffset;
    public bool scope;
    public int scopeFov = 30;
    public Vector3 orbit;
    public float overviewNear;
    public float overviewLerp = 0.7f;
    public float overviewHeightFactor = 1;
    public float overviewHeight = 5;
    public float overviewMaxPan = 7;
    public Vector3 pan;
    public float panSpeed = 0.2f;
    public bool overview;
    public float overviewMoveScale = 1;
    public float pullBack;
    public Vector3 crosshairCenter;
    public bool thirdPerson;
    // Set while a death has the camera on the killer's character: it follows the killer even when
    // nobody else may be watched. Watching anyone by another road ends it, as a survivor's win does.
    public bool followsKiller;

    static Material lineMaterial;

    public const int MinScopeFov = 10;
    public const int MaxScopeFov = 50;
    public const string WheelAxis = "Mouse ScrollWheel";
    // Small props are culled beyond 30 units.
    public static readonly string DetailLayer = GameNames.Layers.Props.name;
    const float DetailCullDistance = 30;
    const int LayerCount = 32;
    const int GroundMask = 1 << 10;
    const int LinesMode = 1;
    public const string ExplodeClip = GameNames.Clips.CameraShake;
    public const string DamageClipPrefix = GameNames.Clips.CameraHitPrefix;
    const int DamageClips = GameNames.Clips.CameraHitCount;
    const float ShakeEaseRate = 2;
    const float PullBackRate = 10;
    const float SpectatorSwitchDelay = 1;
    const float ScopeWheelScale = 50;
    const float OverviewWheelScale = 10;
    const float MinOverviewNear = 0.3f;
    const float OrbitHeight = 2;
    const float OrbitDistance = 3;
    const float OrbitWallGap = 0.1f;
    const float OrbitWallRate = 20;
    const float OrbitFollowRate = 5;
    const float AimRayStart = 5;
    const float AimRayLength = 1000;
    const float ReducedTouchNear = 0.3f;
    const float TouchNear = 0.1f;
    const float DesktopNear = 0.01f;
    const float ShadowDistance = 20;
    const float OverviewShadowDistance = 200;
    const int IPhonePlatform = 8;
    const string DeferredShaderName = "Vektu/Deferred Diffuse";
    const string VertexLitShaderName = "Vektu/VertexLit Diffuse";
    public const string ThirdPersonText = "Third person view";
    public const string FirstPersonText = "Watching ";
    public const string SpectatingText = "Spectating ";
    const string LifeText = "Life ";
    const string MaxLifeText = "/ ";
    const string PointsText = "Points ";
    const string AmmoSeparator = " / ";
    const string LineMaterialSource =
        "Shader \"Lines/Colored Blended\" { SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off Fog { Mode Off } BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }";

    static readonly TouchPhase[] BeganPhase = {TouchPhase.Began};

    public override void Awake()
    {
        if (EnableLogging)
            print("Camera: awake.");
        foreach (Behaviour effect in new[] {imageEffect1, imageEffect2, imageEffect3, depthOfField, imageEffect5, imageEffect6})
            if (effect != null)
                effect.enabled = false;
        _ObsCamera = this;
        Camera view = GetComponentInChildren<Camera>();
        if (view != null)
            view.layerCullDistances = CullDistances();
        base.Awake();
    }

    // A map without the detail layer culls nothing early.
    static float[] CullDistances()
    {
        var distances = new float[LayerCount];
        int layer = LayerMask.NameToLayer(DetailLayer);
        if (layer >= 0 && layer < LayerCount)
            distances[layer] = DetailCullDistance;
        return distances;
    }

    void Start()
    {
        fpRenderers = new List<Renderer>(FindRendereds(transform)).ToArray();
        Camera main = Camera.main;
        if (main != null)
            main.useOcclusionCulling = Android;
        UpdateHQ();
        if (EnableLogging)
            print("Camera: quality " + QualitySettings.names[QualitySettings.GetQualityLevel()]);
        QualitySettings.shadowDistance = ShadowDistance;
        QualitySettings.vSyncCount = isEditor ? 1 : 0;
        Application.targetFrameRate = (int)Application.platform == IPhonePlatform ? 60 : -1;
        RenderSettings.fog = !Android;
        if (main != null)
            main.fieldOfView = LoaderFieldOfView;
    }

    static int LoaderFieldOfView
    {
        get { return _Loader != null ? (int)_Loader.FieldOfView : 70; }
    }

    bool HighQuality
    {
        get { return _Loader != null && _Loader.EnableHighQuality; }
    }

    public void UpdateHQ()
    {
        bool high = HighQuality;
        QualitySettings.SetQualityLevel(high ? (Android ? 3 : 4) : (Android ? 2 : 3), true);
        foreach (Behaviour effect in new[] {imageEffect1, imageEffect2})
            if (effect != null)
                effect.enabled = !Android && high;
        Camera main = Camera.main;
        if (main == null)
            return;
        main.renderingPath = !AndroidPlatform && high ? RenderingPath.PrePassLighting : RenderingPath.VertexLit;
        if (_Game == null || _Game.qualityMaterials == null)
            return;
        Shader shader = Shader.Find(main.renderingPath == RenderingPath.PrePassLighting ? DeferredShaderName : VertexLitShaderName);
        if (shader == null)
            return;
        foreach (Material material in _Game.qualityMaterials)
            if (material != null)
                material.shader = shader;
    }

    public Shared pl
    {
        get { return observedCharacter; }
        set
        {
            followsKiller = false;
            if (observedCharacter != null)
            {
                observedCharacter.SetRendererActive(true);
                observedCharacter.observed = false;
            }
            observedCharacter = value;
            if (_Game != null && !_Game.lightsOn)
                SetAmbient();
            if (value == null)
                return;
            value.SetRendererActive(thirdPerson);
            value.observed = true;
            transform.rotation = value.transform.rotation;
            if (EnableLogging && value.pv != null)
                print("Camera: observing " + value.pv.playerName);
            pan = Vector3.zero;
        }
    }

    // A death's switch: third person on the killer's character.
    public void FollowKiller(Shared killer)
    {
        thirdPerson = true;
        pl = killer;
        followsKiller = killer != null;
    }

    public void SetAmbient()
    {
        if (IsMonster(observedCharacter))
            RenderSettings.ambientLight = Color.red / 2;
        else if (_Loader != null && _Loader.survival)
            RenderSettings.ambientLight = Color.white * 0.1f;
        else
            RenderSettings.ambientLight = Color.black;
    }

    internal void Update()
    {
        Camera main = Camera.main;
        UpdateScope(main);
        foreach (Renderer model in fpRenderers)
            if (model != null)
                model.enabled = false;
        if (shake != null)
            shake.localRotation = Quaternion.Slerp(shake.localRotation, Quaternion.identity, Time.deltaTime * ShakeEaseRate);
        if (ViewSwitchAsked())
            SwitchView();
        if (_Shared != null && _Shared != observedCharacter && _Shared.enabled)
            pl = _Shared;
        if (_Shared == null && !Spectate())
            return;
        if (observedCharacter != null)
        {
            UpdateHud();
            Place(main);
        }
        else if (_Hud != null)
            _Hud.SetPlayerHudActive(false);
        if (!overview && main != null)
            main.nearClipPlane = Android ? (_Loader != null && _Loader.reducedViewEffects ? ReducedTouchNear : TouchNear) : DesktopNear;
        timer.Update();
        if (depthOfField != null && depthOfField.enabled && focus != null)
            SetFocalDistance(depthOfField, Vector3.Distance(transform.position, focus.position));
    }

    void UpdateScope(Camera main)
    {
        if (_Game == null || !_Game.enableScope)
            return;
        if (!Android && GameInput.GetMouseButtonDown(1))
        {
            if (_Game.observeSound != null)
                _Game.PlayOneShot(_Game.observeSound);
            scope = !scope;
        }
        if (main != null)
            main.fieldOfView = scope ? scopeFov : LoaderFieldOfView;
        if (_Shared == null)
            scope = false;
        Player soldier = _Shared as Player;
        if (Android && soldier != null)
            scope = soldier.crouch;
        float wheel = GameInput.GetAxis(WheelAxis);
        if (scope && wheel != 0)
            scopeFov = Mathf.Clamp(scopeFov - (int)(wheel * ScopeWheelScale), MinScopeFov, MaxScopeFov);
    }

    bool ViewSwitchAsked()
    {
        bool chatting = _Game != null && _Game.chatInput != null && _Game.chatInput.enabled;
        bool asked = (!chatting && (GameInput.GetKeyDown(KeyCode.V) || GameInput.GetKeyDown(KeyCode.C))) ||
                     (_Hud != null && _Hud.viewButton != null && GetTouch(_Hud.viewButton, BeganPhase));
        if (!asked)
            return false;
        return observedCharacter != _Shared || (_Game != null && _Game.thirdPersonCam) || IsMonster(observedCharacter);
    }

    static bool IsMonster(Shared character)
    {
        if (character == null || character.pv == null)
            return false;
        return character.pv.plType == PlType.Monster || character.pv.plType == PlType.FatMonster;
    }

    // First person, third person, the overview in survival, and back to first person.
    public void SwitchView()
    {
        bool survival = _Loader != null && _Loader.survival && !_Loader.teamDeathMatch;
        if (!overview && thirdPerson && survival)
            overview = true;
        else if (thirdPerson && overview)
            thirdPerson = overview = false;
        else
            thirdPerson = !thirdPerson;
        QualitySettings.shadowDistance = overview ? OverviewShadowDistance : ShadowDistance;
        if (_Hud != null)
            _Hud.CenterText(thirdPerson ? ThirdPersonText : FirstPersonText + ObservedName);
        if (observedCharacter != null)
            observedCharacter.SetRendererActive(thirdPerson);
    }

    string ObservedName
    {
        get { return observedCharacter != null && observedCharacter.pv != null ? observedCharacter.pv.playerName : ""; }
    }

    // False when nobody can be watched: the rest of the frame's update is skipped. The killer a
    // death had the camera follow is watched all the same while it lives.
    bool Spectate()
    {
        if (_Game == null)
            return false;
        var observable = new List<Shared>();
        foreach (Shared character in _Game.shareds)
            if (character != null && (offlineMode || (character.pv != null && !character.pv.bot)))
                observable.Add(character);
        if (observable.Count == 0)
            return followsKiller && observedCharacter != null;
        if (observedCharacter == null && _Game.shareds.Count > 0)
            pl = _Game.shareds[0];
        float wheel = GameInput.GetAxis(WheelAxis);
        if ((_Game.fireDown || wheel != 0) && Time.time - _Game.lastDeathTime > SpectatorSwitchDelay)
        {
            Shared next = wheel > 0 ? observable.Prev(observedCharacter) : observable.Next(observedCharacter);
            pl = next;
            next.SetRendererActive(thirdPerson);
            if (_Hud != null && next.pv != null)
                _Hud.CenterText(SpectatingText + next.pv.GetTeam() + " " + next.pv.playerName);
        }
        return true;
    }

    void UpdateHud()
    {
        Hud hud = _Hud;
        if (hud == null)
            return;
        Shared watched = observedCharacter;
        hud.SetPlayerHudActive(true);
        SetText(hud.lifeText, LifeText + watched.life);
        SetText(hud.maxLifeText, MaxLifeText + watched.maxLife);
        PlayerView view = watched.pv;
        if (view != null)
        {
            SetText(hud.pointsText, PointsText + view.points);
            SetText(hud.playerLine, view.name + " score " + view.score + ", deaths " + view.deaths + ".");
        }
        if (hud.bombZoneText != null)
            hud.bombZoneText.enabled = _Game != null && _Game.bombPlaces != null && CarriesBomb(watched);
        Player soldier = watched as Player;
        if (soldier != null && soldier.IsMine && soldier.gun != null)
            SetText(hud.ammoText, soldier.gun.bullets + AmmoSeparator + soldier.gun.spareBullets);
    }

    static void SetText(GUIText text, string value)
    {
        if (text != null)
            text.text = value;
    }

    // A planted or lost bomb leaves the weapon with no rounds.
    static bool CarriesBomb(Shared watched)
    {
        Player soldier = watched as Player;
        return soldier != null && soldier.c4 != null && soldier.c4.bullets > 0;
    }

    void Place(Camera main)
    {
        Shared watched = observedCharacter;
        if (thirdPerson && overview)
            PlaceOverview(main, watched);
        else
        {
            if (thirdPerson)
                PlaceThirdPerson(watched);
            else
                PlaceFirstPerson(watched);
            AimFocus(main);
        }
    }

    void PlaceFirstPerson(Shared watched)
    {
        if (watched.cam == null)
            return;
        Transform view = watched.cam.transform;
        Vector3 d = view.rotation * Vector3.forward;
        Vector3 place = view.position - d * backOffset - d * pullBack;
        Vector3 toHead = watched.hpos - watched.transform.position;
        if (Physics.Raycast(watched.transform.position, toHead, toHead.magnitude, GroundMask))
            place = watched.mpos;
        transform.position = place;
        RaycastHit hit;
        float target = Physics.Raycast(view.position, d, out hit, wallCheck, GroundMask) ? wallCheck - hit.distance : 0;
        pullBack = Mathf.Lerp(pullBack, target, Time.deltaTime * PullBackRate);
        if (watched.camOffset != null)
            transform.rotation = watched.camOffset.transform.rotation;
    }

    void PlaceOverview(Camera main, Shared watched)
    {
        Vector3 v = pan;
        v.z *= (float)Screen.width / Screen.height;
        float h = v.magnitude * overviewHeightFactor;
        Vector3 from = watched.transform.position;
        Vector3 to = focus != null ? focus.position : from;
        transform.position = Vector3.Lerp(from, to, overviewLerp) + Vector3.up * overviewHeight + Vector3.up * h;
        transform.rotation = Quaternion.LookRotation(Vector3.down, Vector3.forward);
        pan += new Vector3(mouseInput.y, 0, -mouseInput.x) * panSpeed;
        pan = Vector3.ClampMagnitude(pan, overviewMaxPan);
        if (focus != null)
            focus.position = new Vector3(from.x + pan.x, from.y, from.z + pan.z);
        if (main != null)
            main.nearClipPlane = Mathf.Max(MinOverviewNear, overviewNear + h);
        overviewNear += GameInput.GetAxis(WheelAxis) * OverviewWheelScale;
    }

    void PlaceThirdPerson(Shared watched)
    {
        orbit += mouseInput;
        orbit.x = Mathf.Clamp(clampAngle(orbit.x), -85, 85);
        Quaternion rotation = Quaternion.Euler(orbit);
        transform.rotation = rotation;
        Vector3 desired = watched.transform.position + Vector3.up * OrbitHeight + rotation * Vector3.back * OrbitDistance;
        Vector3 head = watched.hpos;
        Vector3 toDesired = desired - head;
        RaycastHit hit;
        if (Physics.Raycast(head, toDesired, out hit, toDesired.magnitude, GroundMask))
            transform.position = Vector3.Lerp(transform.position, hit.point - toDesired.normalized * OrbitWallGap,
                                              Time.deltaTime * OrbitWallRate);
        else if (Vector3.Distance(transform.position, desired) > OrbitDistance)
            transform.position = Vector3.Lerp(transform.position, desired, Time.deltaTime * OrbitFollowRate);
        else
            transform.position = desired;
    }

    void AimFocus(Camera main)
    {
        if (focus == null || main == null)
            return;
        Ray ray = main.ViewportPointToRay(new Vector3(0.5f, 0.5f, 0));
        ray.origin += ray.direction * AimRayStart;
        RaycastHit hit;
        if (Physics.Raycast(ray, out hit, AimRayLength, GroundMask))
            focus.position = hit.point;
        else
        {
            Vector3 from = observedCharacter.cam != null ? observedCharacter.cam.transform.position : transform.position;
            focus.position = from + main.transform.forward * AimRayLength;
        }
    }

    static readonly Dictionary<System.Type, FieldInfo> focalFields = new Dictionary<System.Type, FieldInfo>();

    // The effect is another assembly's: its focal distance is found by name once per type.
    static void SetFocalDistance(Behaviour effect, float distance)
    {
        System.Type type = effect.GetType();
        FieldInfo field;
        if (!focalFields.TryGetValue(type, out field))
        {
            field = type.GetField("focalDistance", BindingFlags.Public | BindingFlags.Instance);
            if (field != null && field.FieldType != typeof(float))
                field = null;
            focalFields[type] = field;
        }
        if (field != null)
            field.SetValue(effect, distance);
    }

    // The crosshair's segments move outwards by the observed soldier's recoil.
    void OnPostRender()
    {
        Player soldier = observedCharacter as Player;
        if (soldier == null || !(_Shared != null || !thirdPerson))
            return;
        LineMaterial.SetPass(0);
        GL.PushMatrix();
        GL.LoadOrtho();
        GL.Begin(LinesMode);
        GL.Color(overview ? Color.red : Color.green);
        crosshairCenter = CrosshairCenter();
        foreach (Vector3 p in CrosshairPoints(crosshairCenter, soldier.Recoil))
            GL.Vertex3(p.x / Screen.width, p.y / Screen.height, 0);
        GL.End();
        GL.PopMatrix();
    }

    Vector3 CrosshairCenter()
    {
        Camera main = Camera.main;
        Vector3 centre = thirdPerson && focus != null && main != null ? main.WorldToScreenPoint(focus.position)
                                                                        : new Vector3(Screen.width / 2f, Screen.height / 2f, 0);
        centre.z = 0;
        return centre;
    }

    // Screen points in pixels, in the order of the crosshair's segment ends.
    public Vector3[] CrosshairPoints(Vector3 centre, float recoil)
    {
        var points = new Vector3[crosshair.Length];
        for (int i = 0; i < crosshair.Length; ++i)
        {
            Vector3 p = crosshair[i];
            points[i] = centre + new Vector3(p.x, p.y, 0) + p.normalized * (1 + recoil);
        }
        return points;
    }

    public static Material LineMaterial
    {
        get
        {
            if (lineMaterial == null)
            {
                lineMaterial = new Material(LineMaterialSource);
                lineMaterial.hideFlags = HideFlags.Internal;
                lineMaterial.shader.hideFlags = HideFlags.Internal;
            }
            return lineMaterial;
        }
    }

    public void PlayExplodeAnim()
    {
        PlayAdditive(ExplodeClip);
    }

    public void PlayDamageAnim()
    {
        PlayAdditive(DamageClipPrefix + Random.Range(1, DamageClips + 1));
    }

    void PlayAdditive(string clip)
    {
        Animation shakes = animation;
        if (shakes == null || shakes[clip] == null)
            return;
        shakes[clip].blendMode = AnimationBlendMode.Additive;
        shakes.Play(clip);
    }

    public void ClipOutSound()
    {
        PlayOnObserved(clipOutSound, 0.5f);
    }

    public void ClipInSound()
    {
        PlayOnObserved(clipInSound, 0.5f);
    }

    public void DrawSound()
    {
        PlayOnObserved(drawSound, 0.3f);
    }

    public void BoltPullSound()
    {
        PlayOnObserved(boltPullSound, 0.5f);
    }

    void PlayOnObserved(AudioClip clip, float volume)
    {
        if (observedCharacter != null && clip != null)
            observedCharacter.PlayOneShot(clip, volume);
    }
}
