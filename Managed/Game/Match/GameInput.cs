using VektuEngine;

// The one place the game reads keys, buttons, axes and touches from: the engine's input unless
// a scripted source drives the match instead.
public static class GameInput
{
    static readonly IGameInputSource engine = new EngineInputSource();
    static IGameInputSource current = engine;

    // Null gives the engine's input back.
    public static IGameInputSource source
    {
        get { return current; }
        set { current = value ?? engine; }
    }

    public static bool GetKey(KeyCode key) { return current.GetKey(key); }
    public static bool GetKeyDown(KeyCode key) { return current.GetKeyDown(key); }
    public static bool GetKeyUp(KeyCode key) { return current.GetKeyUp(key); }
    public static bool GetMouseButton(int button) { return current.GetMouseButton(button); }
    public static bool GetMouseButtonDown(int button) { return current.GetMouseButtonDown(button); }
    public static float GetAxis(string axisName) { return current.GetAxis(axisName); }
    public static Touch[] touches { get { return current.touches ?? new Touch[0]; } }
    public static bool anyKey { get { return current.anyKey; } }
    public static string inputString { get { return current.inputString ?? ""; } }
    public static bool cursorLocked { get { return current.cursorLocked; } set { current.cursorLocked = value; } }
}
