using System;
using System.Collections.Generic;
using System.Globalization;

// Readers of the web service's answers for the menu and the account. Every answer is outside
// input: a reader gives its value, or a refusal (the reason) and leaves the value at its default.
// None touches an engine object, so they run anywhere.
public static class FrontEndReplies
{
    public const int MaxReplyLength = 1 << 20;
    public const int MaxLoginAnswerLength = 80;
    public const int MaxAddressLength = 200;
    public const int MaxChannelCodeLength = 3;
    public const int MaxOwnAddressLength = 30;
    public const string RecordSeparator = "\r\n";
    public const char FieldSeparator = ';';
    public const char ProfileSeparator = '#';
    public const char FriendSeparator = '|';
    public const string ListSeparator = "|";
    const int ProfileFields = 5;
    const int VersionDigitsStart = 2;

    // Null when the answer may be read at all.
    public static string CheckSize(string text)
    {
        if (text == null)
            return "no answer";
        if (text.Length > MaxReplyLength)
            return "the answer is over " + MaxReplyLength + " characters";
        return null;
    }

    // A positive session number; any other answer is the service's failure message.
    public static string ReadLoginAnswer(string text, out long number)
    {
        number = 0;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        if (long.TryParse(text.Trim(), NumberStyles.Integer, CultureInfo.InvariantCulture, out number))
            return null;
        number = 0;
        return "not a session number";
    }

    // The failure message of a login as it may be shown, or null when it is too long to be one.
    public static string ReadLoginFailure(string text)
    {
        if (text == null || text.Length >= MaxLoginAnswerLength)
            return null;
        return text;
    }

    public static string ReadProfile(string text, out Account.ScoreView profile)
    {
        profile = null;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        string[] fields = text.Split(ProfileSeparator);
        if (fields.Length < ProfileFields)
            return "a profile of " + fields.Length + " fields, not " + ProfileFields;
        float rank;
        if (!float.TryParse(fields[2], NumberStyles.Float, CultureInfo.InvariantCulture, out rank) || float.IsNaN(rank) ||
            float.IsInfinity(rank))
            return "the rank is not a number";
        profile = new Account.ScoreView();
        profile.name = fields[0];
        profile.friends = new List<string>(fields[1].Split(new[] {FriendSeparator}, StringSplitOptions.RemoveEmptyEntries));
        profile.rank = rank;
        profile.info = fields[3];
        profile.extra = fields[4];
        return null;
    }

    // The records of the running platform: a name ending in the platform's name and four integer
    // counters. A record of another platform is skipped; a damaged record of this one refuses the
    // whole list, so that a kept list is never replaced by part of one.
    public static string ReadMapList(string text, string platform, List<MapStats> maps)
    {
        maps.Clear();
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        var read = new List<MapStats>();
        string[] records = text.Split(new[] {RecordSeparator}, StringSplitOptions.None);
        for (int i = 0; i < records.Length; ++i)
        {
            int nameEnd = records[i].IndexOf(FieldSeparator);
            if (!NameEndsWith(records[i], nameEnd < 0 ? records[i].Length : nameEnd, platform))
                continue;
            MapStats map = MapStats.Parse(records[i]);
            if (map == null)
                return "map record " + (i + 1) + " is not a name and four counters";
            read.Add(map);
        }
        maps.AddRange(read);
        return null;
    }

    // Whether the record's name, its first nameEnd characters, is not empty and ends in the
    // platform's name: read in place, so that a record of this platform is split once, by Parse.
    static bool NameEndsWith(string record, int nameEnd, string platform)
    {
        return nameEnd > 0 && nameEnd >= platform.Length &&
               string.CompareOrdinal(record, nameEnd - platform.Length, platform, 0, platform.Length) == 0;
    }

    // The entry of the platform index, at least four characters long.
    public static string ReadVersionEntry(string text, int index, out string entry)
    {
        entry = null;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        string[] entries = text.Trim().Split(',');
        if (index < 0 || index >= entries.Length)
            return "no entry for platform index " + index;
        string candidate = entries[index].Trim();
        if (candidate.Length < VersionDigitsStart + 2)
            return "the entry \"" + candidate + "\" is shorter than 4 characters";
        int unused;
        if (!ReadVersionDigits(candidate, out unused))
            return "the entry \"" + candidate + "\" has no number at positions 2 and 3";
        entry = candidate;
        return null;
    }

    // The two characters at positions 2 and 3 of a version, as an integer.
    public static bool ReadVersionDigits(string version, out int number)
    {
        number = 0;
        if (version == null || version.Length < VersionDigitsStart + 2)
            return false;
        string digits = version.Substring(VersionDigitsStart, 2);
        return int.TryParse(digits, NumberStyles.None, CultureInfo.InvariantCulture, out number);
    }

    // True when the entry's number is greater than the running version's.
    public static bool IsNewerVersion(string entry, string running)
    {
        int newest;
        int current;
        if (!ReadVersionDigits(entry, out newest))
            return false;
        if (!ReadVersionDigits(running, out current))
            return true;
        return current < newest;
    }

    // A count of maps to skip: a non-negative integer, and no more than the maps there are when
    // they are known (a negative count means they are not).
    public static string ReadCount(string text, int limit, out int count)
    {
        count = 0;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        int read;
        if (!int.TryParse(text.Trim(), NumberStyles.Integer, CultureInfo.InvariantCulture, out read))
            return "not an integer";
        if (read < 0)
            return "a negative count";
        if (limit >= 0 && read > limit)
            return "a count past the " + limit + " maps listed";
        count = read;
        return null;
    }

    // The answer's non-empty lines.
    public static string ReadLines(string text, out string[] lines)
    {
        lines = null;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        lines = text.Split(new[] {'\r', '\n'}, StringSplitOptions.RemoveEmptyEntries);
        return null;
    }

    // The answer split at the list separator; with removeEmpty, without its empty entries.
    public static string ReadList(string text, bool removeEmpty, out string[] entries)
    {
        entries = null;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        entries = text.Split(new[] {ListSeparator}, removeEmpty ? StringSplitOptions.RemoveEmptyEntries : StringSplitOptions.None);
        return null;
    }

    // The score boards' names, separated as the map list's fields are; none when empty.
    public static string ReadScoreBoards(string text, out string[] boards)
    {
        boards = null;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        boards = text.Split(new[] {FieldSeparator}, StringSplitOptions.RemoveEmptyEntries);
        return null;
    }

    // An http or https address of at most 200 characters with nothing that could break a line
    // or a preference key.
    public static string ReadAddress(string text, out string address)
    {
        address = null;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        string candidate = text.Trim();
        if (candidate.Length > MaxAddressLength)
            return "an address over " + MaxAddressLength + " characters";
        if (!candidate.StartsWith("http://", StringComparison.Ordinal) && !candidate.StartsWith("https://", StringComparison.Ordinal))
            return "not an http or https address";
        foreach (char c in candidate)
        {
            if (char.IsControl(c) || char.IsWhiteSpace(c))
                return "an address with spaces or control characters";
        }
        Uri unused;
        if (!Uri.TryCreate(candidate, UriKind.Absolute, out unused))
            return "not an address";
        address = candidate;
        return null;
    }

    // The service's short channel code; a longer answer is not one.
    public static string ReadChannelCode(string text, out string code)
    {
        code = null;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        string candidate = text.Trim();
        if (candidate.Length >= MaxChannelCodeLength)
            return "a channel code of " + candidate.Length + " characters";
        foreach (char c in candidate)
        {
            if (!char.IsLetterOrDigit(c))
                return "a channel code that is not letters and digits";
        }
        code = candidate;
        return null;
    }

    // The player's address as the service sees it; an empty answer is no refusal but no address.
    public static string ReadOwnAddress(string text, out string address)
    {
        address = null;
        string refusal = CheckSize(text);
        if (refusal != null)
            return refusal;
        string candidate = text.Trim();
        if (candidate.Length >= MaxOwnAddressLength)
            return "an address of " + candidate.Length + " characters";
        address = candidate;
        return null;
    }
}
