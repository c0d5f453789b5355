using System;
using VektuEngine;

// Keys and the HUD's touch buttons. A button's transform places it in viewport units and its
// local scale gives its size; a touch hits it within a radius measured in viewport units on
// both axes, so the area is an ellipse on a screen that is not square.
public partial class Bs
{
    const float DefaultTouchFactor = 1.15f;
    // The editor's game view is offset by its toolbar.
    const float EditorTouchOffset = 40;

    public bool ArrowUp
    {
        get { return GameInput.GetKey(KeyCode.W) || GameInput.GetKey(KeyCode.Up); }
    }

    public bool ArrowDown
    {
        get { return GameInput.GetKey(KeyCode.S) || GameInput.GetKey(KeyCode.Down); }
    }

    public bool ArrowRight
    {
        get { return GameInput.GetKey(KeyCode.D) || GameInput.GetKey(KeyCode.Right); }
    }

    public bool ArrowLeft
    {
        get { return GameInput.GetKey(KeyCode.A) || GameInput.GetKey(KeyCode.Left); }
    }

    public static bool KeyDebug(KeyCode key)
    {
        return isEditor && GameInput.GetKeyDown(key);
    }

    public bool GetTouch(GUITexture button, params TouchPhase[] phases)
    {
        return GetTouch(button, DefaultTouchFactor, phases);
    }

    public bool GetTouch(GUITexture button, float factor, params TouchPhase[] phases)
    {
        if (!Android || !button.enabled || ButtonsLocked())
            return false;
        float radius = button.transform.localScale.x * factor;
        return Array.Exists(GameInput.touches, touch => GetTouch(touch, button, radius, phases));
    }

    public static bool GetTouch(Touch touch, GUITexture button, float radius, params TouchPhase[] phases)
    {
        if (!button.enabled || (_GameGui != null && _GameGui.enabled) || ButtonsLocked())
            return false;
        if (Array.IndexOf(phases, touch.phase) < 0)
            return false;
        Vector2 point = touch.position;
        if (isEditor)
            point.y += EditorTouchOffset;
        point.x /= Screen.width;
        point.y /= Screen.height;
        Vector3 place = button.transform.position;
        if (!(Vector2.Distance(point, new Vector2(place.x, place.y)) < radius))
            return false;
        lastTouch = touch;
        return true;
    }

    // While the HUD's layout is edited its buttons answer only the HUD's own queries.
    static bool ButtonsLocked()
    {
        Hud hud = _Hud;
        return hud != null && hud.editButtons && !hud.selfQuery;
    }
}
