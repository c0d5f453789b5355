using VektuEngine;

// The message box: one text and a close button over everything else, shown while the component
// is enabled. Closing it also gives up the way into a match the menu had started: its pending
// steps, its map download and an engine connection.
public class Popup : Bs
{
    public const int Width = 450;
    public const int Height = 250;
    public string text;

    public override void Awake()
    {
        enabled = false;
        base.Awake();
    }

    // A second message while one shows replaces it.
    public void ShowPopup(string text)
    {
        this.text = text;
        enabled = true;
        Debug.Log("Popup: " + text);
    }

    void OnGUI()
    {
        if (_Loader != null)
            GUI.skin = _Loader.GetSkin();
        DrawWindow(Width, Height, "", Window, WindowEnum.Popup);
    }

    public void Window(int id)
    {
        if (Button("Close"))
            Close();
        GUILayout.Label(text, GUILayout.ExpandWidth(true));
    }

    public void Close()
    {
        enabled = false;
        text = null;
        if (_LoaderGui != null)
        {
            if (_Loader != null)
                _Loader.timer.Clear();
            if (_LoaderGui.download != null)
                _LoaderGui.download.Dispose();
            _LoaderGui.download = null;
        }
        if (vektu)
            Network.Disconnect();
    }
}
