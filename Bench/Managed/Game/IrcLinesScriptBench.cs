using System.Collections.Generic;
using System.Text.RegularExpressions;

namespace IrcLinesBench
{
    // A recorded stream of 10,000 mixed server lines and the two ways of reading it
    // (IrcLinesScriptBench.cpp).
    public static class LinesBench
    {
        const string Nick = "vk_ada";
        const int StreamLines = 10000;

        static readonly string[] Recorded =
        {
            ":echo!~echo@127.0.0.1 PRIVMSG #vektu :echo: hello from ada",
            ":bob!~bob@127.0.0.1 PRIVMSG #vektu-eu :anyone for a match?",
            ":bob!~bob@127.0.0.1 PRIVMSG vk_ada :private words",
            ":irc.vektu.test 353 vk_ada = #vektu :vk_ada @echo +voiced bob carol",
            ":carol!~c@127.0.0.1 JOIN :#vektu",
            ":carol!~c@127.0.0.1 PART #vektu :bye",
            ":dave!~d@127.0.0.1 QUIT :Client closed connection",
            "PING :irc.vektu.test",
            ":irc.vektu.test 372 vk_ada :- \"Vektu test chat\"",
            ":irc.vektu.test 366 vk_ada #vektu :End of NAMES list",
        };

        static readonly string[] stream = MakeStream();
        static readonly Regex[] compiled =
        {
            new Regex(IrcLines.ConnectedText, RegexOptions.CultureInvariant),
            new Regex(IrcLines.PingText, RegexOptions.CultureInvariant | RegexOptions.IgnoreCase),
            new Regex(IrcLines.UserListText, RegexOptions.CultureInvariant),
            new Regex(IrcLines.PrivateMessageText(Nick), RegexOptions.CultureInvariant),
            new Regex(IrcLines.ChannelMessageText, RegexOptions.CultureInvariant),
            new Regex(IrcLines.PartText, RegexOptions.CultureInvariant),
            new Regex(IrcLines.QuitText, RegexOptions.CultureInvariant),
            new Regex(IrcLines.JoinText, RegexOptions.CultureInvariant),
            new Regex(IrcLines.RegisteredText(Nick), RegexOptions.CultureInvariant),
            new Regex(IrcLines.NickInUseText, RegexOptions.CultureInvariant),
        };
        static int lastIrc;
        static int lastCompiled;
        static long taken;

        static string[] MakeStream()
        {
            var lines = new List<string>(StreamLines);
            for (int i = 0; i < StreamLines; ++i)
                lines.Add(Recorded[(i * 7 + i / 10) % Recorded.Length]);
            return lines.ToArray();
        }

        // The client's own path: every line through the readers with the player's nick.
        public static void Irc()
        {
            int events = 0;
            foreach (string line in stream)
                if (IrcLines.Read(line, Nick) != null)
                    ++events;
            lastIrc = events;
        }

        // The same expressions, compiled once, matched in the same order up to the first match,
        // whose groups are taken as the readers take them.
        public static void CompiledPatterns()
        {
            int events = 0;
            foreach (string line in stream)
            {
                foreach (Regex pattern in compiled)
                {
                    Match match = pattern.Match(line);
                    if (match.Success)
                    {
                        for (int group = 1; group < match.Groups.Count; ++group)
                            taken += match.Groups[group].Value.Length;
                        ++events;
                        break;
                    }
                }
            }
            lastCompiled = events;
        }

        // 0 when both ways found the same events in the stream.
        public static int Disagreements
        {
            get
            {
                Irc();
                CompiledPatterns();
                return lastIrc == lastCompiled && lastIrc > 0 ? 0 : 1;
            }
        }
    }
}
