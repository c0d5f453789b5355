using VektuEngine;

// The device's own input, as the engine closed it for the frame.
public sealed class EngineInputSource : IGameInputSource
{
    public bool GetKey(KeyCode key) { return Input.GetKey(key); }
    public bool GetKeyDown(KeyCode key) { return Input.GetKeyDown(key); }
    public bool GetKeyUp(KeyCode key) { return Input.GetKeyUp(key); }
    public bool GetMouseButton(int button) { return Input.GetMouseButton(button); }
    public bool GetMouseButtonDown(int button) { return Input.GetMouseButtonDown(button); }
    public float GetAxis(string axisName) { return Input.GetAxis(axisName); }
    public Touch[] touches { get { return Input.touches; } }
    public bool anyKey { get { return Input.anyKey; } }
    public string inputString { get { return Input.inputString; } }
    public bool cursorLocked { get { return Screen.lockCursor; } set { Screen.lockCursor = value; } }
}
