using VektuEngine;

// Turns the frame's keys, mouse axes and touches into one move, one look and one fire input.
// On a touch device the move comes from the move stick and its double taps, the look from the
// look stick or from free touches; on a desktop the move comes from the arrow keys and the look
// from the mouse.
public partial class Game
{
    const float DoubleTapSeconds = 0.3f;
    const float FireButtonRadiusFactor = 1.3f;
    const float LookStickPower = 1.3f;
    const float LookStickVerticalShare = 0.2f;
    const float FrameScale = 100;
    const float TouchLookScale = 0.3f;
    const float CrouchedTouchLookScale = 0.15f;
    const float TouchLookVerticalShare = 0.5f;
    const float SmoothedLookShare = 0.4f;
    const float ScopeLookScale = 0.3f;
    const int FingerSlots = 20;
    public const KeyCode FireKey = KeyCode.RightCtrl;
    public const string MouseXAxis = "Mouse X";
    public const string MouseYAxis = "Mouse Y";

    static readonly TouchPhase[] HeldPhases = {TouchPhase.Began, TouchPhase.Stationary, TouchPhase.Moved};
    static readonly TouchPhase[] BeganPhase = {TouchPhase.Began};

    // Fills the shared fire, look and move inputs of the frame.
    internal void GatherInput()
    {
        if (GameInput.GetMouseButtonDown(0))
            mouseFireDown = true;
        fireInput = Android ? TouchFire() : GameInput.GetMouseButton(0) && mouseFireDown;
        if (!Android)
            mouseInput = GetMouse();
        else
            mouseInput = lookPad ? GetMouse2() : GetMouseAndroid();
        mouseInput += SecondaryTouchRotation();
        if (_Loader != null && _Loader.touch2)
            foreach (Touch touch in GameInput.touches)
                fingerTouches[FingerSlot(touch)] = touch;
        moveInput = GetMove();
        fireDown = fireInput && lastFire != fireInput;
    }

    bool TouchFire()
    {
        Hud hud = _Hud;
        if (hud != null && hud.fireButton != null && GetTouch(hud.fireButton, HeldPhases))
            return true;
        if (_Loader != null && _Loader.actionKey != KeyCode.None && GameInput.GetKey(_Loader.actionKey))
            return true;
        return Time.time - doubleTapTime < DoubleTapSeconds || GameInput.GetKey(FireKey) ||
               GameInput.GetKey(KeyCode.RightShift);
    }

    static int FingerSlot(Touch touch)
    {
        return Mathf.Abs(touch.fingerId) % FingerSlots;
    }

    // A missing HUD or button is touched by nothing.
    static bool Touches(Touch touch, GUITexture button, float radiusFactor, TouchPhase[] phases)
    {
        return button != null && GetTouch(touch, button, radiusFactor * button.transform.localScale.x, phases);
    }

    static float PadRadius
    {
        get { return _Loader != null ? _Loader.padRadius : 2; }
    }

    static Vector2 ToViewport(Vector2 pixels)
    {
        return new Vector2(pixels.x / Screen.width, pixels.y / Screen.height);
    }

    static Vector2 FromStick(Touch touch, GUITexture stick)
    {
        Vector3 place = stick.transform.position;
        return ToViewport(touch.position) - new Vector2(place.x, place.y);
    }

    static bool WithinStick(Vector2 fromStick, GUITexture stick)
    {
        return fromStick.magnitude < PadRadius * stick.transform.localScale.x;
    }

    bool MenuOpen
    {
        get { return _GameGui != null && _GameGui.enabled; }
    }

    // A direction only: how far the stick is pushed does not change the speed.
    public Vector3 GetMove()
    {
        doubleTapJump = false;
        doubleTapCrouch = false;
        if ((!lockCursor && !Android) || MenuOpen)
            return Vector3.zero;
        Vector3 move = Vector3.zero;
        Hud hud = _Hud;
        if (Android && hud != null && hud.moveStick != null)
        {
            foreach (Touch touch in GameInput.touches)
            {
                if (Touches(touch, hud.fireButton, FireButtonRadiusFactor, HeldPhases))
                    continue;
                Vector2 d = FromStick(touch, hud.moveStick);
                if (!WithinStick(d, hud.moveStick))
                    continue;
                if (_Loader != null && _Loader.DoubleTouchJump && touch.phase == TouchPhase.Began)
                    CountStickTap(d.y > 0);
                if (touch.phase == TouchPhase.Moved || touch.phase == TouchPhase.Stationary)
                    move = new Vector3(d.x, 0, d.y);
            }
        }
        if (ArrowUp)
            move += Vector3.forward;
        if (ArrowDown)
            move += Vector3.back;
        if (ArrowLeft)
            move += Vector3.left;
        if (ArrowRight)
            move += Vector3.right;
        return move.normalized;
    }

    // The second tap of a pair clears the stored time, so a third starts a new pair.
    void CountStickTap(bool upperHalf)
    {
        float now = Time.time;
        if (upperHalf)
        {
            if (now - lastTapUp < DoubleTapSeconds)
            {
                lastTapUp = 0;
                doubleTapJump = true;
            }
            else
                lastTapUp = now;
        }
        else if (now - lastTapDown < DoubleTapSeconds)
        {
            lastTapDown = 0;
            doubleTapCrouch = true;
        }
        else
            lastTapDown = now;
    }

    // The look stick: x pitch, y yaw; the vertical is five times weaker than the horizontal.
    public Vector3 GetMouse2()
    {
        Vector2 v = Vector2.zero;
        Hud hud = _Hud;
        if (hud == null || hud.lookStick == null)
            return Vector3.zero;
        float scale = mouseLookScale * Time.deltaTime * FrameScale;
        foreach (Touch touch in GameInput.touches)
        {
            if (touch.phase != TouchPhase.Moved && touch.phase != TouchPhase.Stationary)
                continue;
            Vector2 d = FromStick(touch, hud.lookStick);
            if (!WithinStick(d, hud.lookStick))
                continue;
            v.y = Shape(d.y) * LookStickVerticalShare * SensitivityY * scale;
            v.x = Shape(d.x) * SensitivityX * scale;
        }
        return new Vector3(-v.y, v.x, 0);
    }

    static float Shape(float c)
    {
        return (c < 0 ? -1 : 1) * Mathf.Pow(Mathf.Abs(c), LookStickPower);
    }

    static float SensitivityX
    {
        get { return _Loader != null ? _Loader.sensivityX : 1; }
    }

    static float SensitivityY
    {
        get { return _Loader != null ? _Loader.sensivityY : 1; }
    }

    // Free touches anywhere off the move stick turn the view.
    public Vector3 GetMouseAndroid()
    {
        Hud hud = _Hud;
        if (MenuOpen || (hud != null && hud.editButtons))
            return Vector3.zero;
        UpdateDoubleClick();
        Player soldier = _Shared as Player;
        float k = soldier != null && soldier.crouch ? CrouchedTouchLookScale : TouchLookScale;
        float ky = SensitivityY * k;
        float kx = SensitivityX * k;
        bool secondScheme = _Loader != null && _Loader.touch2;
        bool noiseFilter = _Loader != null && _Loader.EnableNoiseRemover;
        bool smooth = _Loader != null && _Loader.EnableSmooth;
        foreach (Touch touch in GameInput.touches)
        {
            Vector2 delta = secondScheme ? touch.position - fingerTouches[FingerSlot(touch)].position : touch.deltaPosition;
            if (hud != null && Touches(touch, hud.moveStick, PadRadius, HeldPhases))
                continue;
            if (noiseFilter && delta.magnitude - lastTouchMagnitude >= _Loader.NoiseRemover)
                continue;
            bool held = touch.phase == TouchPhase.Moved || touch.phase == TouchPhase.Stationary;
            if ((!noiseFilter || lastTouchPhase == (int)TouchPhase.Moved) && held)
            {
                lastTouchMagnitude = delta.magnitude;
                if (!smooth)
                    return new Vector3(-delta.y * ky * TouchLookVerticalShare, delta.x * kx, 0);
                smoothedLook += new Vector2(delta.x, delta.y / 2) * SmoothedLookShare;
            }
            lastTouchPhase = (int)touch.phase;
        }
        if (smooth)
            return new Vector3(-smoothedLook.y * ky, smoothedLook.x * kx, 0);
        return Vector3.zero;
    }

    public Vector3 GetMouse()
    {
        float mx = GameInput.GetAxis(MouseXAxis);
        float my = GameInput.GetAxis(MouseYAxis);
        if (!lockCursor)
            return Vector3.zero;
        Vector3 v = new Vector3(-my * SensitivityY, mx * SensitivityX, 0);
        v.x -= lookOffset.y;
        if (_ObsCamera != null && _ObsCamera.scope)
            v *= ScopeLookScale;
        v.y += lookOffset.x;
        lookOffset = Vector2.zero;
        return v;
    }

    public Vector3 SecondaryTouchRotation()
    {
        return Vector3.zero;
    }

    // A second tap off the move stick within 0.3 s fires for 0.3 s.
    public void UpdateDoubleClick()
    {
        if (_Loader == null || !_Loader.ShootOnDoubleTouch)
            return;
        Hud hud = _Hud;
        foreach (Touch touch in GameInput.touches)
        {
            if (touch.phase != TouchPhase.Began)
                continue;
            if (hud != null && Touches(touch, hud.moveStick, PadRadius, BeganPhase))
                continue;
            if (Time.time - lastTapTime < DoubleTapSeconds)
                doubleTapTime = Time.time;
            else
                lastTapTime = Time.time;
            return;
        }
    }
}
