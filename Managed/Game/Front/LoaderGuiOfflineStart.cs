using System;
using VektuEngine;

// A headless run plays offline by itself: on the first visit the menu presses the offline button
// and, once the named map is offered, its map button, as a player would.
public partial class LoaderGui
{
    public const string OfflineMapVariable = "VEKTU_MENU_OFFLINE_MAP";
    const float OfflineMapWaitSeconds = 20;

    // The variables; tests give their own.
    internal static Func<string, string> environment = Environment.GetEnvironmentVariable;

    void StartOfflineByEnvironment()
    {
        string name = environment(OfflineMapVariable);
        if (string.IsNullOrEmpty(name))
            return;
        PlayOffline();
        float deadline = Time.realtimeSinceStartup + OfflineMapWaitSeconds;
        timer.AddMethod(100, () => PressOfflineMap(name),
                        () => OfferedMap(name) != null || Time.realtimeSinceStartup > deadline, true);
    }

    void PressOfflineMap(string name)
    {
        string url = OfferedMap(name);
        if (url == null)
        {
            Debug.LogWarning("Menu: offline map \"" + name + "\" not found");
            return;
        }
        ChooseMap(url);
    }

    // The address of a listed map of that name, else a built-in level the engine can load.
    public string OfferedMap(string name)
    {
        Loader loader = _Loader;
        foreach (MapStats map in MapSources.MapList(loader.maps, loader.onlineMaps, loader.mapSkip, loader.GetGameType()))
        {
            if (MapSources.FileName(map.mapName) == name)
                return map.mapName;
        }
        return Array.IndexOf(loader.levels, name) >= 0 && Application.CanStreamedLevelBeLoaded(name) ? name : null;
    }
}
