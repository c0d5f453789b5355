using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using System.Threading;
using ParleyFuzz;

namespace IrcLineFuzzing
{
    // The chat server's lines through the client's readers: lines recorded from ngircd and the
    // readers' own cases, mutated, read with nicks that carry pattern characters. Each gives an
    // event or none, without an exception or a hang, and nothing it gives carries CR, LF or NUL.
    //   vektu-managed-fuzz ParleyMessageFuzz.dll IrcLineFuzzing.Program --seconds N --artifacts DIR
    public static class Program
    {
        static readonly TimeSpan LineLimit = TimeSpan.FromSeconds(1);
        static readonly TimeSpan HangLimit = TimeSpan.FromSeconds(20);
        static readonly string[] Nicks = {"vk_ada", "vk_a.b", "[x(*", "@ada@", "vk_\\Q+?", ""};

        static readonly string[] Lines =
        {
            ":irc.vektu.test 001 vk_ada :Welcome to the Internet Relay Network vk_ada!~vektu@127.0.0.1",
            ":irc.vektu.test 005 vk_ada RFC2812 IRCD=ngIRCd CHARSET=UTF-8 CASEMAPPING=ascii PREFIX=(qaohv)~&@%+ :are supported",
            ":irc.vektu.test 372 vk_ada :- \"Vektu test chat\"",
            ":irc.vektu.test 353 vk_ada = #vektu :vk_ada @echo +voiced",
            ":irc.vektu.test 366 vk_ada #vektu :End of NAMES list",
            ":irc.vektu.test 401 vk_ada NickServ :No such nick or channel name",
            ":irc.vektu.test 433 * vk_ada :Nickname already in use",
            "PING :irc.vektu.test",
            ":echo!~echo@127.0.0.1 PRIVMSG #vektu :echo: hello from ada",
            ":bob!b@127.0.0.1 PRIVMSG vk_ada :private words",
            ":echo!~echo@127.0.0.1 JOIN :#vektu",
            ":vk_ada!~vektu@127.0.0.1 PART #vektu-eu :bye",
            ":echo!~echo@127.0.0.1 QUIT :Client closed connection",
            ":NickServ!s@services NOTICE vk_ada :Nick vk_ada is now registered",
            ":b\0b!b@h PRIVMSG #vek\rtu :a\rQUIT\0b",
            "ERROR :Closing connection",
        };

        static FuzzSession session;
        static long lines;
        static string current = "";

        public static int Main(string[] arguments)
        {
            session = FuzzSession.Start("IrcLineFuzz", arguments, false);
            if (session == null)
                return 2;
            var random = new Random(session.Seed);
            var seeds = new List<byte[]>();
            foreach (string line in Lines)
                seeds.Add(Encoding.UTF8.GetBytes(line));
            session.TakeSeeds(seeds);
            var mutator = new Mutator(random, seeds);
            HangWatcher.Start(HangLimit, () => Interlocked.Read(ref lines),
                              waited => session.Fail(Encoding.UTF8.GetBytes(current), "hang", "no line finished in " + waited));
            var clock = Stopwatch.StartNew();
            long events = 0;
            while (clock.Elapsed.TotalSeconds < session.Seconds)
            {
                byte[] input = mutator.Next();
                string nick = random.Next(4) == 0 ? Encoding.UTF8.GetString(mutator.Next()) : Nicks[random.Next(Nicks.Length)];
                events += ReadOne(input, nick) ? 1 : 0;
            }
            session.WriteLine(lines + " lines in " + (int)clock.Elapsed.TotalSeconds + " s: " + events + " events");
            return 0;
        }

        static bool ReadOne(byte[] input, string nick)
        {
            string line = Encoding.UTF8.GetString(input);
            current = line;
            var watch = InputTimer.StartNew();
            IrcEvent read = null;
            try
            {
                read = IrcLines.Read(line, nick);
            }
            catch (Exception exception)
            {
                session.Fail(input, "exception", "IrcLines.Read with the nick \"" + nick + "\" threw " + exception);
            }
            TimeSpan took = InputTimer.Fastest(watch.Elapsed, LineLimit, () => ReadQuietly(line, nick));
            if (took > LineLimit)
                session.Fail(input, "slow", "the line took " + took.TotalMilliseconds + " ms every time");
            if (read != null)
                Check(input, read);
            Interlocked.Increment(ref lines);
            return read != null;
        }

        static void ReadQuietly(string line, string nick)
        {
            try
            {
                IrcLines.Read(line, nick);
            }
            catch (Exception)
            {
            }
        }

        static void Check(byte[] input, IrcEvent read)
        {
            Clean(input, read.text, "text", false);
            Clean(input, read.nick, "nick", read.kind != IrcEventKind.Rejected);
            Clean(input, read.channel, "channel", read.kind != IrcEventKind.Rejected);
            if (read.names != null)
                foreach (string name in read.names)
                    Clean(input, name, "name", true);
        }

        static void Clean(byte[] input, string value, string what, bool isName)
        {
            if (value == null)
                return;
            if (value.IndexOfAny(new[] {'\r', '\n', '\0'}) >= 0 || (isName && (value.Length == 0 || value.IndexOf(' ') >= 0)))
                session.Fail(input, "unclean", "the " + what + " \"" + value + "\" carries what IRC does not allow");
        }
    }
}
