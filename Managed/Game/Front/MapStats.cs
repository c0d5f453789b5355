using System.Globalization;

// One map of the map list: where it comes from and how often it was played in each kind of
// match. The counters are the web service's and nothing here changes them.
public class MapStats
{
    public const int MaxNameLength = 2048;
    public string mapName;
    public bool local;
    public int teamDeathMatchStat;
    public int normalStat;
    public int zombieStat;
    public int offlineStat;

    public MapStats()
    {
    }

    // Survival and zombie matches share their counter; offline play counts any other kind.
    public int GetStats(GameType type)
    {
        switch (type)
        {
            case GameType.Survival:
            case GameType.ZombieMatch:
                return zombieStat;
            case GameType.TeamDeathMatch:
                return teamDeathMatchStat;
            case GameType.Normal:
                return normalStat;
            default:
                return offlineStat;
        }
    }

    // One line of the service's map list, "URL;team deathmatch;bomb;zombie;offline" with
    // non-negative decimal counters. Null for a line of any other form: a missing or extra field,
    // an empty or overlong name or one with control characters, a counter that is no such number.
    public static MapStats Parse(string line)
    {
        if (line == null)
            return null;
        string[] fields = line.Split(';');
        if (fields.Length != 5 || !IsMapName(fields[0]))
            return null;
        int[] counters = new int[4];
        for (int i = 0; i < 4; ++i)
            if (!int.TryParse(fields[i + 1], NumberStyles.None, CultureInfo.InvariantCulture, out counters[i]))
                return null;
        MapStats map = new MapStats();
        map.mapName = fields[0];
        map.teamDeathMatchStat = counters[0];
        map.normalStat = counters[1];
        map.zombieStat = counters[2];
        map.offlineStat = counters[3];
        return map;
    }

    static bool IsMapName(string name)
    {
        if (name.Length == 0 || name.Length > MaxNameLength)
            return false;
        foreach (char c in name)
            if (char.IsControl(c))
                return false;
        return true;
    }
}
