using System;
using System.Collections.Generic;

// Where a map comes from: a level built into the application or a downloadable bundle of the map
// list, named alike by the file name of its address without the extension.
public static class MapSources
{
    public static string FileName(string url)
    {
        if (string.IsNullOrEmpty(url))
            return "";
        string name = url;
        int cut = name.IndexOfAny(new[] {'?', '#'});
        if (cut >= 0 && name.Contains("://"))
            name = name.Substring(0, cut);
        int slash = Math.Max(name.LastIndexOf('/'), name.LastIndexOf('\\'));
        if (slash >= 0)
            name = name.Substring(slash + 1);
        int dot = name.LastIndexOf('.');
        return dot > 0 ? name.Substring(0, dot) : name;
    }

    // A listed map wins over a built-in level of the same name; the first mapSkip records are not
    // offered.
    public static string FindMap(string name, IList<MapStats> maps, int mapSkip, Func<string, bool> canLoadLevel)
    {
        if (string.IsNullOrEmpty(name))
            return null;
        if (maps != null)
        {
            for (int i = Math.Max(0, mapSkip); i < maps.Count; ++i)
            {
                if (maps[i] != null && FileName(maps[i].mapName) == name)
                    return maps[i].mapName;
            }
        }
        return canLoadLevel != null && canLoadLevel(name) ? name : null;
    }

    // The local records in list order when the online list is off; otherwise the listed maps after
    // mapSkip, most played in this kind of match first, ties in list order.
    public static MapStats[] MapList(IList<MapStats> maps, bool onlineMaps, int mapSkip, GameType gameType)
    {
        var list = new List<MapStats>();
        if (maps == null)
            return list.ToArray();
        for (int i = onlineMaps ? Math.Max(0, mapSkip) : 0; i < maps.Count; ++i)
        {
            if (maps[i] != null && (onlineMaps || maps[i].local))
                list.Add(maps[i]);
        }
        if (!onlineMaps)
            return list.ToArray();
        return StableOrder.Ascending(list, map => -map.GetStats(gameType));
    }

    public const int MaxPlayedMaps = 100;

    // The played list keeps its last names only, so the preference does not grow for ever.
    public static string AddPlayed(string mapsPlayed, string name)
    {
        var names = new List<string>((mapsPlayed ?? "").Split(new[] {','}, StringSplitOptions.RemoveEmptyEntries));
        names.Add(name ?? "");
        int first = Math.Max(0, names.Count - MaxPlayedMaps);
        return string.Join(",", names.GetRange(first, names.Count - first).ToArray());
    }

    // Only web addresses, or a file the menu's own listing holds as a local record.
    public static string CheckDownload(string url, IList<MapStats> maps)
    {
        if (string.IsNullOrEmpty(url))
            return "no address";
        if (url.StartsWith("http://", StringComparison.OrdinalIgnoreCase) ||
            url.StartsWith("https://", StringComparison.OrdinalIgnoreCase))
            return null;
        if (url.StartsWith("file://", StringComparison.OrdinalIgnoreCase) && maps != null)
        {
            foreach (MapStats map in maps)
            {
                if (map != null && map.local && map.mapName == url)
                    return null;
            }
        }
        return "not a web address or a local map";
    }
}
