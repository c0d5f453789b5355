using VektuEngine;

// Shortcuts to the cached transform and to the settings and singletons the loader holds.
public partial class Bs
{
    public Transform Tr
    {
        get { return cachedTransform; }
    }

    public Vector3 pos
    {
        get { return cachedTransform.position; }
        set { cachedTransform.position = value; }
    }

    public Vector3 position
    {
        get { return cachedTransform.position; }
        set { cachedTransform.position = value; }
    }

    public float posx
    {
        get { return cachedTransform.position.x; }
        set { Vector3 p = cachedTransform.position; p.x = value; cachedTransform.position = p; }
    }

    public float posy
    {
        get { return cachedTransform.position.y; }
        set { Vector3 p = cachedTransform.position; p.y = value; cachedTransform.position = p; }
    }

    public float posz
    {
        get { return cachedTransform.position.z; }
        set { Vector3 p = cachedTransform.position; p.z = value; cachedTransform.position = p; }
    }

    public Transform parent
    {
        get { return cachedTransform.parent; }
        set { cachedTransform.parent = value; }
    }

    public Vector3 scale
    {
        get { return cachedTransform.localScale; }
        set { cachedTransform.localScale = value; }
    }

    public Quaternion rot
    {
        get { return cachedTransform.rotation; }
        set { cachedTransform.rotation = value; }
    }

    public Vector3 rote
    {
        get { return cachedTransform.rotation.eulerAngles; }
        set { cachedTransform.rotation = Quaternion.Euler(value); }
    }

    public float rotx
    {
        get { return rote.x; }
        set { Vector3 e = rote; e.x = value; rote = e; }
    }

    public float roty
    {
        get { return rote.y; }
        set { Vector3 e = rote; e.y = value; rote = e; }
    }

    public float rotz
    {
        get { return rote.z; }
        set { Vector3 e = rote; e.z = value; rote = e; }
    }

    public Quaternion lrot
    {
        get { return cachedTransform.localRotation; }
        set { cachedTransform.localRotation = value; }
    }

    public Vector3 lrote
    {
        get { return cachedTransform.localRotation.eulerAngles; }
        set { cachedTransform.localRotation = Quaternion.Euler(value); }
    }

    public float lrotx
    {
        get { return lrote.x; }
        set { Vector3 e = lrote; e.x = value; lrote = e; }
    }

    public float lroty
    {
        get { return lrote.y; }
        set { Vector3 e = lrote; e.y = value; lrote = e; }
    }

    public float lrotz
    {
        get { return lrote.z; }
        set { Vector3 e = lrote; e.z = value; lrote = e; }
    }

    public string version
    {
        get { return _Loader == null ? "" : _Loader.version; }
    }

    public bool AndroidPlatform
    {
        get { return Application.platform == RuntimePlatform.HandheldPlayer || Application.platform == RuntimePlatform.PhonePlayer; }
    }

    public static bool isEditor
    {
        get { return Application.isEditor; }
    }

    public bool lockCursor
    {
        get { return GameInput.cursorLocked && !Android; }
        set { GameInput.cursorLocked = value; }
    }

    public bool enableAnims
    {
        get { return _Loader == null || !_Loader.disableAnims; }
    }

    // 1 at the nominal fixed step of 0.02 s; scripts scale per-step quantities by it.
    public float fix
    {
        get { return 0.02f / Time.fixedDeltaTime; }
    }

    public static Hud _Hud
    {
        get
        {
            if (hudCache == null)
                hudCache = (Hud)FindObjectOfType(typeof(Hud));
            return hudCache;
        }
    }

    public Account _Account
    {
        get { return _Loader == null ? null : _Loader.account; }
    }
}
