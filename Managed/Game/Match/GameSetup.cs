using System;
using System.Collections.Generic;
using System.IO;
using VektuEngine;
using Object = VektuEngine.Object;

// The set-up when the map wakes: the map's root and bounds, the networked props made from the
// placeholders, the tagged sets and the mode fixes.
public partial class Game
{
    const float TallColliderHeight = 3;
    const int ParleyPropViewBase = 50;
    const int ParleyGameSceneID = 999;
    const float HostageLift = 0.2f;

    // Set once the props are made; the master's call that makes them comes once per match.
    bool propsMade;

    public override void Awake()
    {
        if (EnableLogging)
            print(GameNames.Texts.GameAwake);
        if (_Loader != null)
            _Loader.timer.Clear();
        networkGroups = new bool[32];
        _Game = this;
        base.Awake();
        FixModes();
        level = FindLevel();
        if (level == null)
        {
            Debug.LogError(string.Format(GameNames.Texts.NoLevelGeometry, Application.loadedLevelName, TallColliderHeight));
            enabled = false;
            return;
        }
        if (!vektu)
        {
            ParleyView view = ParleyView.Get(this);
            if (view != null)
                view.SetSceneID(ParleyGameSceneID);
            MakeGlass();
        }
        DisableOtherBackEndViews();
        ParleyNetwork.isMessageQueueRunning = true;
        Network.isMessageQueueRunning = true;
        bombPlaces = GameObject.FindGameObjectsWithTag(GameNames.Tags.BombPlace);
        SetTimeScale(1);
        foreach (AudioSource source in audioSources)
            source.pitch = 1;
        Time.timeScale = 1;
        tagged1 = GameObject.FindGameObjectsWithTag(GameNames.Tags.Tagged[0]);
        tagged2 = GameObject.FindGameObjectsWithTag(GameNames.Tags.Tagged[1]);
        tagged3 = GameObject.FindGameObjectsWithTag(GameNames.Tags.Tagged[2]);
        tagged4 = GameObject.FindGameObjectsWithTag(GameNames.Tags.Tagged[3]);
        CalculateBounds();
        FixShaders();
        if (EnableLogging)
            print(string.Format(GameNames.Texts.GameLevel, level.name));
        if (!isEditor)
            DestroyMobileModels();
        foreach (GameObject place in bombPlaces)
            place.transform.parent = level;
    }

    // Survival always plays with custom settings and without zombie mode; without custom
    // settings the match plays by the standard rules.
    void FixModes()
    {
        if (_Loader == null)
            return;
        if (_Loader.survival)
        {
            _Loader.custom = true;
            _Loader.zombieMode = false;
        }
        if (_Loader.custom)
            return;
        _Loader.zombieMode = false;
        matrix = false;
        thirdPersonCam = false;
        _Loader.survival = false;
        slowDown = true;
    }

    // The root of the largest collider taller than the tall height, whatever the scene order.
    static Transform FindLevel()
    {
        Collider largest = null;
        float largestSize = -1;
        foreach (Collider collider in Object.FindObjectsOfType(typeof(Collider)))
        {
            Bounds bounds = collider.bounds;
            if (bounds.size.y <= TallColliderHeight || bounds.size.magnitude <= largestSize)
                continue;
            largest = collider;
            largestSize = bounds.size.magnitude;
        }
        return largest == null ? null : largest.transform.root;
    }

    void DisableOtherBackEndViews()
    {
        Type other = vektu ? typeof(ParleyView) : typeof(NetworkView);
        foreach (Object view in Object.FindObjectsOfType(other))
            ((Behaviour)view).enabled = false;
    }

    public void CalculateBounds()
    {
        Collider[] colliders = _Game.level.GetComponentsInChildren<Collider>();
        if (colliders.Length == 0)
            return;
        Bounds first = colliders[0].bounds;
        Vector3 min = first.min;
        Vector3 max = first.max;
        foreach (Collider collider in colliders)
        {
            Bounds bounds = collider.bounds;
            min = Vector3.Min(min, bounds.min);
            max = Vector3.Max(max, bounds.max);
        }
        mapMin = min;
        mapMax = max;
    }

    void FixShaders()
    {
        if (Android || _Loader == null || _Loader.shaderFixMaps == null || string.IsNullOrEmpty(_Loader.mapPath))
            return;
        if (Array.IndexOf(_Loader.shaderFixMaps, Path.GetFileNameWithoutExtension(_Loader.mapPath)) < 0)
            return;
        Shader replacement = Shader.Find(GameNames.Shaders.FixedTo);
        if (replacement == null)
            return;
        foreach (Renderer renderer in level.GetComponentsInChildren<Renderer>())
        {
            foreach (Material material in renderer.sharedMaterials)
            {
                if (material != null && material.shader != null && material.shader.name == GameNames.Shaders.FixedFrom)
                    material.shader = replacement;
            }
        }
    }

    void DestroyMobileModels()
    {
        foreach (GameObject prefab in new[] {soldierPrefab, fatMonsterPrefab, monsterPrefab})
        {
            Shared shared = prefab == null ? null : prefab.GetComponent<Shared>();
            if (shared != null)
                shared.DestroyMobile();
        }
    }

    // Every device makes the props in the same order, glass, doors, hostages, so that each gets
    // the same identity everywhere.
    [RPC]
    public void MakeGlass()
    {
        if (EnableLogging)
            Debug.LogWarning(GameNames.Texts.MakingProps);
        propsMade = true;
        int number = 0;
        bool poolEmptyReported = false;
        foreach (Transform placeholder in NearestFirst(GameNames.Tags.Glass))
        {
            GameObject made = MakeGlassProp(placeholder);
            if (made != null)
                GiveIdentity(made, ++number, ref poolEmptyReported);
        }
        foreach (Transform placeholder in NearestFirst(GameNames.Tags.Door))
        {
            GameObject made = MakeDoorProp(placeholder);
            if (made != null)
                GiveIdentity(made, ++number, ref poolEmptyReported);
        }
        foreach (GameObject place in GameObject.FindGameObjectsWithTag(GameNames.Tags.Hostage))
        {
            GameObject made = MakeHostage(place.transform);
            if (made != null)
                GiveIdentity(made, ++number, ref poolEmptyReported);
        }
    }

    internal bool PropsMade
    {
        get { return propsMade; }
    }

    static List<Transform> NearestFirst(string tag)
    {
        var placeholders = new List<Transform>();
        foreach (GameObject placeholder in GameObject.FindGameObjectsWithTag(tag))
            placeholders.Add(placeholder.transform);
        placeholders.Sort((a, b) => a.position.magnitude.CompareTo(b.position.magnitude));
        return placeholders;
    }

    GameObject MakeGlassProp(Transform placeholder)
    {
        if (!HasPrefab(glassPrefab, "glassPrefab"))
            return null;
        var made = (GameObject)Instantiate(glassPrefab);
        int life;
        Glass glass = made.GetComponent<Glass>();
        if (glass != null && int.TryParse(placeholder.name, out life))
            glass.life = life;
        made.transform.position = CentreOf(placeholder);
        AttachCopy(placeholder, made);
        placeholder.gameObject.active = false;
        made.transform.parent = level;
        return made;
    }

    GameObject MakeDoorProp(Transform placeholder)
    {
        if (!HasPrefab(doorPrefab, "doorPrefab"))
            return null;
        Collider collider = placeholder.collider;
        Vector3 corner = collider != null ? collider.bounds.max : placeholder.position;
        var made = (GameObject)Instantiate(doorPrefab, corner, Quaternion.identity);
        AttachCopy(placeholder, made);
        made.transform.parent = level;
        placeholder.gameObject.SetActiveRecursively(false);
        return made;
    }

    GameObject MakeHostage(Transform place)
    {
        if (!HasPrefab(hostagePrefab, "hostagePrefab"))
            return null;
        var made = (GameObject)Instantiate(hostagePrefab, place.position + Vector3.up * HostageLift, Quaternion.identity);
        made.transform.parent = level;
        return made;
    }

    static bool HasPrefab(GameObject prefab, string field)
    {
        if (prefab != null)
            return true;
        Debug.LogError(string.Format(GameNames.Texts.NoPropPrefab, field));
        return false;
    }

    static Vector3 CentreOf(Transform placeholder)
    {
        Collider collider = placeholder.collider;
        return collider != null ? collider.bounds.center : placeholder.position;
    }

    // The placeholder's look, moving with the prop: a copy on the props layer.
    static void AttachCopy(Transform placeholder, GameObject prop)
    {
        var copy = (GameObject)Instantiate(placeholder.gameObject, placeholder.position, placeholder.rotation);
        copy.isStatic = false;
        copy.transform.parent = prop.transform;
        copy.layer = GameNames.Layers.Props.number;
    }

    // With Parley the prop's number plus 50 as its view and scene ID; with the engine's
    // networking the master's next view ID. More props than IDs leave the rest without one.
    void GiveIdentity(GameObject prop, int number, ref bool poolEmptyReported)
    {
        if (!vektu)
        {
            ParleyView parleyView = ParleyView.Get(prop);
            if (parleyView == null)
                return;
            parleyView.SetSceneID(number + ParleyPropViewBase);
            parleyView.viewID = new ParleyViewID(number + ParleyPropViewBase, null);
            return;
        }
        NetworkView view = prop.GetComponent<NetworkView>();
        if (view == null)
            return;
        if (viewIdPool.Count == 0)
        {
            if (!poolEmptyReported)
                Debug.LogError(string.Format(GameNames.Texts.ViewIdsRanOut, number));
            poolEmptyReported = true;
            return;
        }
        view.viewID = viewIdPool.Pop();
    }
}
