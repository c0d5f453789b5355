using System;
using System.Globalization;
using System.Text;

// A room's name carries the match's description in fields joined by the separator: map, version,
// title, flags, the host's rank, the game type and a random number. Names come from other players,
// so the reader refuses every name that does not keep to the form instead of guessing.
public static class RoomName
{
    public const char Separator = '|';
    public const string PrivateMark = "private";
    public const string MobileMark = "mobile";
    public const string LowPingMark = "lowping";
    public const string DefaultMark = "open";
    public const string CustomMark = "+custom";
    // The channel code sits in the title between these.
    public const string TitleOpen = " [";
    public const string TitleClose = "]";
    public const int MaxLength = 256;
    public const int MaxFieldLength = 100;
    public const int MinFields = 5;
    public const int MapField = 0;
    public const int VersionField = 1;
    public const int TitleField = 2;
    public const int FlagsField = 3;
    public const int RankField = 4;
    public const int GameTypeField = 5;

    // The fields and the rank of a name, or the reason it is refused.
    public static string Read(string name, out string[] fields, out float rank)
    {
        fields = null;
        rank = 0;
        if (name == null)
            return "no name";
        if (name.Length > MaxLength)
            return "a name of " + name.Length + " characters";
        for (int i = 0; i < name.Length; ++i)
        {
            if (char.IsControl(name[i]) || char.IsSurrogate(name[i]))
                return "a control character at " + i;
        }
        string[] parts = name.Split(Separator);
        if (parts.Length < MinFields)
            return parts.Length + " fields";
        for (int i = 0; i < parts.Length; ++i)
        {
            if (parts[i].Length > MaxFieldLength)
                return "field " + i + " of " + parts[i].Length + " characters";
        }
        if (!ReadRank(parts[RankField], out rank))
            return "the rank \"" + parts[RankField] + "\"";
        fields = parts;
        return null;
    }

    static bool ReadRank(string text, out float rank)
    {
        if (!float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out rank))
            return false;
        return !float.IsNaN(rank) && !float.IsInfinity(rank);
    }

    // The player's own title must not move the fields after it or break a listing's line.
    public static string CleanTitle(string title)
    {
        if (string.IsNullOrEmpty(title))
            return "";
        var kept = new StringBuilder(title.Length);
        foreach (char c in title)
        {
            if (c != Separator && !char.IsControl(c) && !char.IsSurrogate(c))
                kept.Append(c);
        }
        return kept.ToString();
    }

    public static string Title(string roomTitle, string channelCode)
    {
        return CleanTitle(roomTitle) + TitleOpen + CleanTitle(channelCode) + TitleClose;
    }

    // One mark by precedence, then the custom mark for a custom match that is not survival.
    public static string Flags(bool privateRoom, bool touch, bool lowPing, bool custom, bool survival)
    {
        string flags = privateRoom ? PrivateMark : touch ? MobileMark : lowPing ? LowPingMark : DefaultMark;
        return custom && !survival ? flags + CustomMark : flags;
    }

    public static string Compose(string map, string version, string title, string flags, float rank,
                                 GameType gameType, int random)
    {
        string[] fields =
        {
            map ?? "", version ?? "", title ?? "", flags ?? "", rank.ToString(CultureInfo.InvariantCulture),
            gameType.ToString(), random.ToString(CultureInfo.InvariantCulture),
        };
        return string.Join(Separator.ToString(), fields);
    }

    public static bool HasMark(string[] fields, string mark)
    {
        return fields != null && fields.Length > FlagsField && fields[FlagsField].Contains(mark);
    }
}
