using System.Collections.Generic;
using System.Globalization;
using VektuEngine;

// The options both menus draw inside their own window: graphics, sound, controls, effects,
// logging, the screen resolution and a reset of every preference. Each control writes its setting
// at once, and only then, and logs the change; a slider logs when its drag ends. optionLabels holds what the last
// call drew, in order.
public partial class Loader
{
    const string ResolutionSeparator = " x ";
    public readonly List<string> optionLabels = new List<string>();
    string draggedSlider;
    float draggedValue;
    bool settingsReset;

    public void Settings()
    {
        optionLabels.Clear();
        // Nothing is written again between the reset and the end of the run.
        if (settingsReset)
            return;
        LogEndedDrag();
        if (!android)
        {
            GUILayout.BeginHorizontal();
            if (OptionButton("Full screen"))
                SetFullScreen();
            if (OptionButton("Resolution"))
                choosingResolution = true;
            GUILayout.EndHorizontal();
        }
        ToggleSetting(() => InSpace, value => InSpace = value, "Ragdolls float", "InSpace");
        if (choosingResolution)
            ResolutionChooser();
        else
            MainOptions();
    }

    void MainOptions()
    {
        bool matchRunning = _Game != null;
        bool highQuality = OptionToggle(EnableHighQuality, "High quality", "EnableHighQuality");
        if (highQuality != EnableHighQuality)
        {
            EnableHighQuality = highQuality;
            if (matchRunning && _ObsCamera != null)
                _ObsCamera.UpdateHQ();
        }
        if (android)
            ToggleSetting(() => MobileSkins, value => MobileSkins = value, "Light skins", "MobileSkins");
        ToggleSetting(() => EnableEffects, value => EnableEffects = value, "Effects", "EnableEffects");
        ToggleSetting(() => EnableBlood, value => EnableBlood = value, "Blood", "EnableBlood");
        ToggleSetting(() => onlineMaps, value => onlineMaps = value, "Online maps", "onlineMaps");
        float radar = OptionSlider("Radar size", RadarScale, 0.2f, 2, 100, "RadarScale");
        if (radar != RadarScale)
        {
            if (matchRunning && _Game.radar != null)
                _Game.radar.pixelInset = new Rect(-100 * radar, -100 * radar, 200 * radar, 200 * radar);
            RadarScale = radar;
        }
        if (AndroidPlatform || isEditor)
            ToggleSetting(() => android, value => android = value, "Touch controls", "android");
        if (!matchRunning)
        {
            bool animationsOff = OptionToggle(disableAnims, "No animations", "disableAnims");
            if (animationsOff != disableAnims)
            {
                disableAnims = animationsOff;
                Application.Quit();
            }
        }
        ToggleSetting(() => !PlayersAlwaysVisible2, value => PlayersAlwaysVisible2 = !value, "Visibility test", "PlayersAlwaysVisible2");
        ToggleSetting(() => DisableRigDolls, value => DisableRigDolls = value, "No ragdolls", "DisableRigDolls");
        if (android || isEditor)
        {
            if (OptionButton(capturingKey ? "" : "Action key " + actionKey))
                capturingKey = !capturingKey;
        }
        ToggleSetting(() => EnableRadar, value => EnableRadar = value, "Radar", "EnableRadar");
        ToggleSetting(() => EnableIrcChat, value => EnableIrcChat = value, "Chat", "EnableIrcChat");
        ToggleSetting(() => sound, value => sound = value, "Sound", "sound");
        if (sound)
        {
            float volume = OptionSlider("Volume", SoundVolume, 0, 1, 100, "SoundVolume");
            if (volume != SoundVolume)
            {
                SoundVolume = volume;
                AudioListener.volume = volume;
            }
        }
        if (Application.isWebPlayer)
            ToggleSetting(() => AutoFullScreen, value => AutoFullScreen = value, "Full screen at start", "AutoFullScreen");
        bool logging = OptionToggle(EnableLogging, "Logging", "EnableLogging");
        if (logging != EnableLogging)
        {
            EnableLogging = logging;
            if (logging)
                print("Logging " + logging);
        }
        float fieldOfView = OptionSlider("Field of view", FieldOfView, 65, 100, 1, "FieldOfView");
        if (fieldOfView != FieldOfView)
            FieldOfView = fieldOfView;
        if (matchRunning)
        {
            if (Camera.main != null)
                Camera.main.fieldOfView = (int)FieldOfView;
            FrameRateButtons();
            if (!android)
                CameraEffectToggles();
        }
        GUILayout.Space(20);
        if (OptionButton("Reset all settings"))
        {
            Debug.Log("Options: reset all settings");
            DeleteAllSettings();
            settingsReset = true;
            Application.Quit();
            return;
        }
        ToggleSetting(() => hideWeapon, value => hideWeapon = value, "Hide weapon", "hideWeapon");
        if (android)
        {
            ToggleSetting(() => touchSkinEnabled, value => touchSkinEnabled = value, "Large controls", "touchSkinEnabled");
            GUILayout.BeginHorizontal();
            Resolution current = Screen.currentResolution;
            if (OptionButton("Half resolution"))
                Screen.SetResolution(current.width / 2, current.height / 2, true);
            if (OptionButton("Double resolution"))
                Screen.SetResolution(current.width * 2, current.height * 2, true);
            GUILayout.EndHorizontal();
        }
    }

    void FrameRateButtons()
    {
        GUILayout.BeginHorizontal();
        if (OptionButton("10 fps"))
            LimitFrameRate(0, 10);
        if (OptionButton("30 fps"))
            LimitFrameRate(0, 30);
        if (OptionButton("60 fps"))
            LimitFrameRate(1, 60);
        if (OptionButton("No limit"))
            LimitFrameRate(0, -1);
        GUILayout.EndHorizontal();
    }

    static void LimitFrameRate(int vSync, int frameRate)
    {
        QualitySettings.vSyncCount = vSync;
        Application.targetFrameRate = frameRate;
    }

    // The observer camera's image effects, in the order the toggles show them; those it does not
    // reference get no toggle.
    void CameraEffectToggles()
    {
        OptionLabel("Camera effects");
        Behaviour[] effects = ObservedCameraEffects();
        int[] order = { 0, 4, 2, 1, 3 };
        foreach (int index in order)
        {
            if (index >= effects.Length || effects[index] == null)
                continue;
            Behaviour effect = effects[index];
            ToggleSetting(() => effect.enabled, value => effect.enabled = value, effect.GetType().Name, effect.GetType().Name);
        }
    }

    // The observer camera's five image effects the options switch, in the camera's order.
    static Behaviour[] ObservedCameraEffects()
    {
        ObsCamera camera = _ObsCamera;
        if (camera == null)
            return new Behaviour[0];
        return new[] { camera.imageEffect1, camera.imageEffect2, camera.imageEffect3, camera.depthOfField, camera.imageEffect5 };
    }

    void ResolutionChooser()
    {
        if (OptionButton("Back"))
            choosingResolution = false;
        Resolution[] resolutions = Screen.resolutions;
        string[] cells = new string[resolutions.Length];
        for (int i = 0; i < resolutions.Length; ++i)
            cells[i] = resolutions[i].width + ResolutionSeparator + resolutions[i].height + ResolutionSeparator +
                resolutions[i].refreshRate;
        optionLabels.AddRange(cells);
        int chosen = GUILayout.SelectionGrid(-1, cells, 2);
        if (chosen < 0 || chosen >= resolutions.Length)
            return;
        ScreenWidth = resolutions[chosen].width;
        ScreenHeight = resolutions[chosen].height;
        LogOption("ScreenWidth", ScreenWidth);
        LogOption("ScreenHeight", ScreenHeight);
        SetFullScreen();
        choosingResolution = false;
    }

    public void SetFullScreen()
    {
        Screen.SetResolution(ScreenWidth, ScreenHeight, true);
        QualitySettings.vSyncCount = isEditor ? 1 : 0;
        Application.targetFrameRate = -1;
    }

    // Writes the setting only when the toggle changed it, so that a pass writes nothing unasked.
    void ToggleSetting(System.Func<bool> read, System.Action<bool> write, string label, string property)
    {
        bool value = read();
        if (OptionToggle(value, label, property) != value)
            write(!value);
    }

    bool OptionToggle(bool value, string label, string property)
    {
        optionLabels.Add(label);
        bool result = GUILayout.Toggle(value, label);
        if (result != value)
            LogOption(property, result);
        return result;
    }

    bool OptionButton(string label)
    {
        optionLabels.Add(label);
        return Button(label);
    }

    void OptionLabel(string label)
    {
        optionLabels.Add(label);
        GUILayout.Label(label);
    }

    float OptionSlider(string label, float value, float min, float max, float factor, string property)
    {
        optionLabels.Add(label);
        float result = Scroll(label, value, min, max, factor);
        if (result != value)
        {
            if (draggedSlider != null && draggedSlider != property)
                LogOption(draggedSlider, draggedValue);
            draggedSlider = property;
            draggedValue = result;
        }
        return result;
    }

    // A drag ends with the button's release.
    void LogEndedDrag()
    {
        Event current = Event.current;
        if (draggedSlider == null || current == null || current.type != EventType.MouseUp)
            return;
        LogOption(draggedSlider, draggedValue);
        draggedSlider = null;
    }

    static void LogOption(string property, object value)
    {
        Debug.Log("Options: " + property + " " + System.Convert.ToString(value, CultureInfo.InvariantCulture));
    }
}
