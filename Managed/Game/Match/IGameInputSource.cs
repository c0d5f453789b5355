using VektuEngine;

// What the game reads of the device's input in a frame: keys, mouse buttons, axes and touches.
public interface IGameInputSource
{
    bool GetKey(KeyCode key);
    bool GetKeyDown(KeyCode key);
    bool GetKeyUp(KeyCode key);
    bool GetMouseButton(int button);
    bool GetMouseButtonDown(int button);
    float GetAxis(string axisName);
    Touch[] touches { get; }
    bool anyKey { get; }
    string inputString { get; }
    // The cursor is held in the window and the mouse turns the view.
    bool cursorLocked { get; set; }
}
