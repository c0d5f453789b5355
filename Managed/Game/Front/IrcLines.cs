using System;
using System.Text;
using System.Text.RegularExpressions;

// The readers of the chat server's lines: one line and the player's nick in, one event or none
// out. Everything a line gives is checked here, since every line comes from outside.
public static class IrcLines
{
    public const string ChannelPrefix = "#";
    public const string NickService = "NickServ";
    // The longest line sent, without its line end.
    public const int MaxLineBytes = 510;

    const RegexOptions Options = RegexOptions.CultureInvariant;
    const string Source = "^:([^! ]+)(?:![^ ]*)? ";

    public const string ConnectedText = "^:[^ ]+ 001 ";
    public const string NickInUseText = "^:[^ ]+ 433 ";
    public const string PingText = "^PING :?(.*)$";
    public const string UserListText = "^:[^ ]+ 353 [^ ]+ [=*@] #([^ ]+) :(.*)$";
    public const string ChannelMessageText = Source + "PRIVMSG #([^ ]+) :(.*)$";
    public const string PartText = Source + "PART :?#([^ ]+)";
    public const string QuitText = Source + "QUIT(?: |$)";
    public const string JoinText = Source + "JOIN :?#([^ ]+)";

    static readonly Regex Connected = new Regex(ConnectedText, Options);
    static readonly Regex NickInUse = new Regex(NickInUseText, Options);
    static readonly Regex Ping = new Regex(PingText, Options | RegexOptions.IgnoreCase);
    static readonly Regex UserList = new Regex(UserListText, Options);
    static readonly Regex ChannelMessage = new Regex(ChannelMessageText, Options);
    static readonly Regex Part = new Regex(PartText, Options);
    static readonly Regex Quit = new Regex(QuitText, Options);
    static readonly Regex Join = new Regex(JoinText, Options);

    // The nick's own patterns, kept for the nick last read with on each thread.
    [ThreadStatic]
    static string patternNick;
    [ThreadStatic]
    static Regex privateMessage;
    [ThreadStatic]
    static Regex registered;

    // The nick is escaped: a nick with pattern characters matches only itself.
    public static string PrivateMessageText(string nick)
    {
        return Source + "PRIVMSG (?i:" + Regex.Escape(nick.Trim('@')) + ") :(.*)$";
    }

    public static string RegisteredText(string nick)
    {
        return "^:" + NickService + "(?:![^ ]*)? NOTICE [^ ]+ :Nick (?i:" + Regex.Escape(nick) + ") is now registered";
    }

    // The first reading of the line, in the client's order; null when the line says nothing to it.
    public static IrcEvent Read(string line, string nick)
    {
        if (line == null)
            return null;
        if (Connected.IsMatch(line))
            return new IrcEvent(IrcEventKind.Connected);
        Match match = Ping.Match(line);
        if (match.Success)
            return new IrcEvent(IrcEventKind.Ping, text: CleanText(match.Groups[1].Value));
        if ((match = UserList.Match(line)).Success)
            return ReadUserList(match);
        UseNick(nick ?? "");
        if ((match = privateMessage.Match(line)).Success)
            return Checked(IrcEventKind.PrivateMessage, match.Groups[1].Value, null, match.Groups[2].Value);
        if ((match = ChannelMessage.Match(line)).Success)
            return Checked(IrcEventKind.ChannelMessage, match.Groups[1].Value, match.Groups[2].Value, match.Groups[3].Value);
        if ((match = Part.Match(line)).Success)
            return Checked(IrcEventKind.Part, match.Groups[1].Value, match.Groups[2].Value, null);
        if ((match = Quit.Match(line)).Success)
            return Checked(IrcEventKind.Quit, match.Groups[1].Value, null, null);
        if ((match = Join.Match(line)).Success)
            return Checked(IrcEventKind.Join, match.Groups[1].Value, match.Groups[2].Value, null);
        if (registered.IsMatch(line))
            return new IrcEvent(IrcEventKind.NickRegistered);
        if (NickInUse.IsMatch(line))
            return new IrcEvent(IrcEventKind.NickInUse);
        return null;
    }

    static void UseNick(string nick)
    {
        if (patternNick == nick && privateMessage != null)
            return;
        privateMessage = new Regex(PrivateMessageText(nick), Options);
        registered = new Regex(RegisteredText(nick), Options);
        patternNick = nick;
    }

    // Group 1 the channel, group 2 the names; @ goes from both ends of each, other marks stay.
    static IrcEvent ReadUserList(Match match)
    {
        string channel = match.Groups[1].Value.Trim();
        if (!IsName(channel))
            return Rejected("channel", channel);
        string[] parts = match.Groups[2].Value.Trim().Split(' ');
        var names = new System.Collections.Generic.List<string>(parts.Length);
        foreach (string part in parts)
        {
            string name = part.Trim('@');
            if (name.Length == 0)
                continue;
            if (!IsName(name))
                return Rejected("nick", name);
            names.Add(name);
        }
        return new IrcEvent(IrcEventKind.UserList, channel: channel, names: names.ToArray());
    }

    static IrcEvent Checked(IrcEventKind kind, string nick, string channel, string text)
    {
        if (!IsName(nick))
            return Rejected("nick", nick);
        if (channel != null && !IsName(channel))
            return Rejected("channel", channel);
        return new IrcEvent(kind, nick, channel, text == null ? null : CleanText(text));
    }

    static IrcEvent Rejected(string what, string value)
    {
        return new IrcEvent(IrcEventKind.Rejected, text: "a " + what + " IRC does not allow: \"" + CleanText(value) + "\"");
    }

    // A nick or channel: not empty, without NUL, CR, LF, space or comma.
    public static bool IsName(string name)
    {
        if (string.IsNullOrEmpty(name))
            return false;
        foreach (char c in name)
            if (c == '\0' || c == '\r' || c == '\n' || c == ' ' || c == ',')
                return false;
        return true;
    }

    // The text without CR, LF and NUL, so that no further command can ride on it.
    public static string CleanText(string text)
    {
        if (string.IsNullOrEmpty(text))
            return "";
        if (text.IndexOfAny(Unsafe) < 0)
            return text;
        var clean = new StringBuilder(text.Length);
        foreach (char c in text)
            if (c != '\r' && c != '\n' && c != '\0')
                clean.Append(c);
        return clean.ToString();
    }

    static readonly char[] Unsafe = {'\r', '\n', '\0'};

    // The line's bytes as sent: the ASCII command, the UTF-8 text, cut at MaxLineBytes on a
    // character's boundary, then CR LF. Command and text are cleaned first.
    public static byte[] Encode(string command, string text)
    {
        byte[] head = Encoding.ASCII.GetBytes(CleanText(command));
        byte[] tail = Encoding.UTF8.GetBytes(CleanText(text));
        int length = Math.Min(head.Length + tail.Length, MaxLineBytes);
        int cut = length;
        while (cut > head.Length && cut < head.Length + tail.Length && (tail[cut - head.Length] & 0xC0) == 0x80)
            --cut;
        var line = new byte[cut + 2];
        Array.Copy(head, line, Math.Min(head.Length, cut));
        if (cut > head.Length)
            Array.Copy(tail, 0, line, head.Length, cut - head.Length);
        line[cut] = (byte)'\r';
        line[cut + 1] = (byte)'\n';
        return line;
    }
}
