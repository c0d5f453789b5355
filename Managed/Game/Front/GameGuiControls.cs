using System;
using VektuEngine;

// The controls tab: each control edits one of the loader's settings, stored as soon as it
// changes, and the touch buttons follow the icon size at once.
public partial class GameGui
{
    const string IconSizeText = "Button size";
    const string CameraBehaviourText = "Extra camera effect";
    const string SecondLookAreaText = "Second look area";

    public void Controls()
    {
        Loader loader = _Loader;
        if (loader == null)
            return;
        if (Android)
        {
            LoaderSlider(IconSizeText, loader.IconSize, 0, 0.2f, 100, v => loader.IconSize = v);
            CameraBehaviourToggle();
            UpdateIconSize();
        }
        LoaderSlider("Look left and right", loader.sensivityX, 0.1f, 2, 100, v => loader.sensivityX = v);
        LoaderSlider("Look up and down", loader.sensivityY, 0.1f, 2, 100, v => loader.sensivityY = v);
        if (Android)
            TouchSettings(loader);
        SecondLookAreaToggle();
    }

    void TouchSettings(Loader loader)
    {
        LoaderToggle("Second touch scheme", loader.touch2, v => loader.touch2 = v);
        LoaderToggle("Smooth looking", loader.EnableSmooth, v => loader.EnableSmooth = v);
        if (loader.EnableSmooth)
            LoaderSlider("Smoothing", loader.androidSmooth, 0.1f, 1, 100, v => loader.androidSmooth = v);
        LoaderToggle("Filter touch noise", loader.EnableNoiseRemover, v => loader.EnableNoiseRemover = v);
        if (loader.EnableNoiseRemover)
            LoaderSlider("Noise filter", loader.NoiseRemover, 0, 60, 1, v => loader.NoiseRemover = v);
        LoaderToggle("Fire on double touch", loader.ShootOnDoubleTouch, v => loader.ShootOnDoubleTouch = v);
        LoaderToggle("Jump on double touch", loader.DoubleTouchJump, v => loader.DoubleTouchJump = v);
    }

    // The camera's sixth effect is the one the options leave to this tab.
    void CameraBehaviourToggle()
    {
        Behaviour behaviour = _ObsCamera == null ? null : _ObsCamera.imageEffect6;
        if (behaviour == null)
            return;
        bool on = behaviour.enabled;
        if (GUILayout.Toggle(on, CameraBehaviourText) != on)
            behaviour.enabled = !on;
    }

    void SecondLookAreaToggle()
    {
        global::Game game = _Game;
        if (game == null)
            return;
        bool on = game.lookPad;
        if (GUILayout.Toggle(on, SecondLookAreaText) == on)
            return;
        game.lookPad = !on;
        ShowSecondLookArea(!on);
    }

    void ShowSecondLookArea(bool show)
    {
        Hud hud = _Hud;
        if (hud != null && hud.lookPad2 != null)
            hud.lookPad2.SetActive(show);
    }

    // A setting is written only when the control changed it, so a pass writes nothing unasked.
    void LoaderSlider(string label, float value, float min, float max, float factor, Action<float> write)
    {
        float shown = ShownValue(value);
        float moved = Scroll(label, shown, min, max, factor);
        if (moved != shown)
            write(moved);
    }

    static void LoaderToggle(string label, bool value, Action<bool> write)
    {
        if (GUILayout.Toggle(value, label) != value)
            write(!value);
    }

    // While the window is minimised the buttons keep the scale they had.
    public void UpdateIconSize()
    {
        Hud hud = _Hud;
        Vector3? scale = IconScale(_Loader == null ? 0 : _Loader.IconSize, Screen.width, Screen.height);
        if (hud == null || !scale.HasValue)
            return;
        foreach (DragButton button in hud.DragButtons)
        {
            if (button == null)
                continue;
            button.transform.localScale = scale.Value;
            if (button.Texture != null)
                button.Texture.pixelInset = new Rect(0, 0, 0, 0);
        }
    }

    // Square buttons on any aspect ratio: the height's share of the screen, made relative to
    // its width. A minimised window has no width, and then no scale is given.
    public static Vector3? IconScale(float size, int screenWidth, int screenHeight)
    {
        if (screenWidth <= 0 || screenHeight <= 0)
            return null;
        return new Vector3(size * screenHeight / screenWidth, size, size);
    }
}
