using System.Collections.Generic;
using VektuEngine;

// A touch button of the HUD that the player drags into place while the HUD's edit mode is on,
// and that keeps its place and hidden flag in the player preferences under its object's name.
// Stored places are outside bytes: one that is not a finite viewport coordinate from 0 to 1
// reads as the scene's place, so no button ends where no finger can drag it back. A second
// button of a name already taken keeps its scene place and its flag for the run only, so that
// two buttons never share one stored place.
public class DragButton : Bs
{
    public const string XSuffix = " ButtonX";
    public const string YSuffix = " ButtonY";
    public const string HiddenPrefix = "HiddenButton ";
    static readonly TouchPhase[] MovedPhase = {TouchPhase.Moved};
    static readonly Dictionary<string, DragButton> owners = new Dictionary<string, DragButton>();

    public bool hiddenByDefault;
    [System.NonSerialized]
    public bool? hideCache;
    public bool locked;

    GUITexture texture;
    bool claimed;
    bool ownsKeys;

    public GUITexture Texture
    {
        get
        {
            if (texture == null)
                texture = GetComponent<GUITexture>();
            return texture;
        }
    }

    public override void Awake()
    {
        base.Awake();
        enabled = false;
        Vector3 place = transform.position;
        if (OwnsKeys)
            place = new Vector3(Loader.ReadFloat(name + XSuffix, place.x, 0, 1), Loader.ReadFloat(name + YSuffix, place.y, 0, 1), 0);
        transform.position = new Vector3(place.x, place.y, 0);
    }

    internal void OnDestroy()
    {
        DragButton owner;
        if (claimed && owners.TryGetValue(name, out owner) && owner == this)
            owners.Remove(name);
    }

    public bool Hide
    {
        get
        {
            if (!hideCache.HasValue)
                hideCache = OwnsKeys ? Loader.ReadInt(HiddenPrefix + name, hiddenByDefault ? 1 : 0, 0, 1) == 1 : hiddenByDefault;
            return hideCache.Value;
        }
        set
        {
            hideCache = value;
            if (OwnsKeys)
                PlayerPrefs.SetInt(HiddenPrefix + name, value ? 1 : 0);
        }
    }

    // Whether this button stores under its name: the first live button of a name does.
    bool OwnsKeys
    {
        get
        {
            if (!claimed)
                Claim();
            return ownsKeys;
        }
    }

    void Claim()
    {
        claimed = true;
        DragButton owner;
        if (owners.TryGetValue(name, out owner) && owner != null && owner != this)
        {
            Debug.LogWarning("DragButton: another button is named \"" + name + "\"; this one keeps its scene place and is not stored");
            return;
        }
        owners[name] = this;
        ownsKeys = true;
    }

    public void Update()
    {
        Hud hud = _Hud;
        if (hud == null || hud.dragTaken || locked || Texture == null)
            return;
        hud.selfQuery = true;
        if (GetTouch(Texture, MovedPhase))
        {
            hud.dragTaken = true;
            MoveTo(lastTouch.position);
        }
        hud.selfQuery = false;
    }

    // A touch's pixel position as the button's viewport place, kept for the next run.
    void MoveTo(Vector2 pixels)
    {
        if (Screen.width <= 0 || Screen.height <= 0)
            return;
        float x = Mathf.Clamp01(pixels.x / Screen.width);
        float y = Mathf.Clamp01(pixels.y / Screen.height);
        transform.position = new Vector3(x, y, 0);
        if (!OwnsKeys)
            return;
        PlayerPrefs.SetFloat(name + XSuffix, x);
        PlayerPrefs.SetFloat(name + YSuffix, y);
    }
}
