using System.Collections.Generic;
using System.Reflection;
using VektuEngine;

// Input a script sets for the coming frames: keys and buttons held, those that went down or up
// this frame, axis values and touches. EndFrame clears what lasts one frame only.
public sealed class ScriptedInputSource : IGameInputSource
{
    public readonly HashSet<KeyCode> held = new HashSet<KeyCode>();
    public readonly HashSet<KeyCode> down = new HashSet<KeyCode>();
    public readonly HashSet<KeyCode> up = new HashSet<KeyCode>();
    public readonly HashSet<int> buttonsHeld = new HashSet<int>();
    public readonly HashSet<int> buttonsDown = new HashSet<int>();
    public readonly Dictionary<string, float> axes = new Dictionary<string, float>();
    public readonly List<Touch> touchList = new List<Touch>();
    public string typed = "";

    static readonly FieldInfo touchFinger = TouchField("m_FingerId");
    static readonly FieldInfo touchPosition = TouchField("m_Position");
    static readonly FieldInfo touchDelta = TouchField("m_PositionDelta");
    static readonly FieldInfo touchPhase = TouchField("m_Phase");

    // A key pressed this frame is held from now on until Release.
    public void Press(KeyCode key)
    {
        held.Add(key);
        down.Add(key);
    }

    public void Release(KeyCode key)
    {
        if (held.Remove(key))
            up.Add(key);
    }

    public void EndFrame()
    {
        down.Clear();
        up.Clear();
        buttonsDown.Clear();
        typed = "";
    }

    public bool GetKey(KeyCode key) { return held.Contains(key) || down.Contains(key); }
    public bool GetKeyDown(KeyCode key) { return down.Contains(key); }
    public bool GetKeyUp(KeyCode key) { return up.Contains(key); }
    public bool GetMouseButton(int button) { return buttonsHeld.Contains(button) || buttonsDown.Contains(button); }
    public bool GetMouseButtonDown(int button) { return buttonsDown.Contains(button); }

    public float GetAxis(string axisName)
    {
        float value;
        return axes.TryGetValue(axisName, out value) ? value : 0;
    }

    public Touch[] touches { get { return touchList.ToArray(); } }
    public bool anyKey { get { return held.Count > 0 || down.Count > 0 || buttonsHeld.Count > 0 || touchList.Count > 0; } }
    public string inputString { get { return typed; } }
    public bool cursorLocked { get; set; }

    // The engine's touch record has no public constructor: its fields are set as the native
    // side would set them.
    public static Touch MakeTouch(int finger, Vector2 position, Vector2 delta, TouchPhase phase)
    {
        object touch = new Touch();
        touchFinger.SetValue(touch, finger);
        touchPosition.SetValue(touch, position);
        touchDelta.SetValue(touch, delta);
        touchPhase.SetValue(touch, phase);
        return (Touch)touch;
    }

    static FieldInfo TouchField(string name)
    {
        return typeof(Touch).GetField(name, BindingFlags.NonPublic | BindingFlags.Instance);
    }
}
