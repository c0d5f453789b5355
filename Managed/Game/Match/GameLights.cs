using VektuEngine;
using Object = VektuEngine.Object;

// The lights switch, the time-scale store and the team deathmatch switch: remote calls the
// master sends, and late joiners get.
public partial class Game
{
    public const float SlowMotionScale = 0.6f;

    [RPC]
    public void TurnLightsOn(bool on)
    {
        if (Android)
            return;
        Camera main = Camera.main;
        if (on && !lightsOn)
        {
            RenderSettings.ambientLight = ambientSaved;
            if (main != null)
                main.clearFlags = CameraClearFlags.Skybox;
            LightmapSettings.lightmaps = lightmapsSaved ?? new LightmapData[0];
            SetDirectionalLights(true);
        }
        else if (!on && lightsOn)
        {
            if (main != null)
            {
                main.backgroundColor = Color.black;
                main.clearFlags = CameraClearFlags.SolidColor;
            }
            SetDirectionalLights(false);
            ambientSaved = RenderSettings.ambientLight;
            if (_ObsCamera != null)
                _ObsCamera.SetAmbient();
            lightmapsSaved = LightmapSettings.lightmaps;
            LightmapSettings.lightmaps = new LightmapData[0];
        }
        lightsOn = on;
        if (!on)
            Chat(GameNames.Texts.LightsOff);
    }

    static void SetDirectionalLights(bool on)
    {
        foreach (Object found in Object.FindObjectsOfType(typeof(Light)))
        {
            Light light = (Light)found;
            if (light.type == LightType.Directional)
                light.enabled = on;
        }
    }

    [RPC]
    public void TeamDeathMatch(bool on)
    {
        if (on)
            Chat(GameNames.Texts.TeamDeathMatchOn);
        _Loader.teamDeathMatch = on;
    }

    // Stores the scale only; the sounds and the slow motion apply it every frame.
    [RPC]
    public void SetTimeScale(float t)
    {
        Object[] found = Object.FindObjectsOfTypeIncludingAssets(typeof(AudioSource));
        audioSources = new AudioSource[found.Length];
        for (int i = 0; i < found.Length; ++i)
            audioSources[i] = (AudioSource)found[i];
        timeScale = t;
    }

    void OnDisable()
    {
        if (!lightsOn)
            RenderSettings.ambientLight = ambientSaved;
    }
}
