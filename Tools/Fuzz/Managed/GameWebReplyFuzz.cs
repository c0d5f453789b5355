using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using System.Threading;
using ParleyFuzz;

namespace GameWebReplyFuzzing
{
    // The web service's answers through every reader of the menu and the account: the shipped
    // fixtures' answers and the readers' edge cases, mutated. Each reader gives a value or a
    // refusal, never both or neither, without an exception or a hang.
    //   vektu-managed-fuzz ParleyMessageFuzz.dll GameWebReplyFuzzing.Program --seconds N --artifacts DIR
    public static class Program
    {
        static readonly TimeSpan ReplyLimit = TimeSpan.FromSeconds(1);
        static readonly TimeSpan HangLimit = TimeSpan.FromSeconds(20);
        static readonly string[] Platforms = {"PhonePlayer", "DesktopPlayer", ""};

        static readonly string[] Replies =
        {
            "ada#bob#6#Kills 120, deaths 80#", "bob##0#No games yet.#x", "ada#bob|carl||#0.5#i#e#extra",
            "http://127.0.0.1:8080/maps/HarbourPhonePlayer;12;30;4;1\r\nhttp://127.0.0.1:8080/maps/QuarryPhonePlayer;3;8;0;2\r\n",
            "a/YardDesktopPlayer;1;2;3;4\r\nb/YardPhonePlayer;1;-2;3;4", "1.0,1.1", "0,1.20,1.30,1.40,1.50", "1234567890123",
            "Wrong name or password.", "http://127.0.0.1:8080/account/", "https://x.example/a?b=c", "eu", "3", "-1",
            "10.0.0.66\r\n10.0.0.67\n", "Loopback|127.0.0.1|", "Harbour;Quarry;", "",
        };

        static FuzzSession session;
        static long replies;
        static string current = "";

        public static int Main(string[] arguments)
        {
            session = FuzzSession.Start("GameWebReplyFuzz", arguments, false);
            if (session == null)
                return 2;
            var random = new Random(session.Seed);
            var seeds = new List<byte[]>();
            foreach (string reply in Replies)
                seeds.Add(Encoding.UTF8.GetBytes(reply));
            session.TakeSeeds(seeds);
            var mutator = new Mutator(random, seeds);
            HangWatcher.Start(HangLimit, () => Interlocked.Read(ref replies),
                              waited => session.Fail(Encoding.UTF8.GetBytes(current), "hang", "no reply finished in " + waited));
            var clock = Stopwatch.StartNew();
            long values = 0;
            while (clock.Elapsed.TotalSeconds < session.Seconds)
                values += ReadOne(mutator.Next(), Platforms[random.Next(Platforms.Length)], random.Next(6));
            session.WriteLine(replies + " replies in " + (int)clock.Elapsed.TotalSeconds + " s: " + values + " values");
            return 0;
        }

        // The readers that gave a value.
        static int ReadOne(byte[] input, string platform, int index)
        {
            string text = Encoding.UTF8.GetString(input);
            current = text;
            var watch = InputTimer.StartNew();
            int values = 0;
            try
            {
                values = ReadAll(input, text, platform, index);
            }
            catch (Exception exception)
            {
                session.Fail(input, "exception", "a reader threw " + exception);
            }
            TimeSpan took = InputTimer.Fastest(watch.Elapsed, ReplyLimit, () => ReadAll(input, text, platform, index));
            if (took > ReplyLimit)
                session.Fail(input, "slow", "the reply took " + took.TotalMilliseconds + " ms every time");
            Interlocked.Increment(ref replies);
            return values;
        }

        static int ReadAll(byte[] input, string text, string platform, int index)
        {
            int values = 0;
            Account.ScoreView profile;
            values += Agrees(input, "profile", FrontEndReplies.ReadProfile(text, out profile), profile);
            if (profile != null && (profile.friends.Contains("") || float.IsNaN(profile.rank)))
                session.Fail(input, "profile", "an empty friend or a rank that is no number");
            var maps = new List<MapStats>();
            string refusal = FrontEndReplies.ReadMapList(text, platform, maps);
            if (refusal != null && maps.Count != 0)
                session.Fail(input, "maps", "a refused map list gave records");
            foreach (MapStats map in maps)
                if (map.mapName == null || !map.mapName.EndsWith(platform, StringComparison.Ordinal))
                    session.Fail(input, "maps", "a record of another platform was taken");
            string entry;
            values += Agrees(input, "version", FrontEndReplies.ReadVersionEntry(text, index, out entry), entry);
            long number;
            values += FrontEndReplies.ReadLoginAnswer(text, out number) == null ? 1 : 0;
            FrontEndReplies.ReadLoginFailure(text);
            FrontEndReplies.IsNewerVersion(text, "1.12");
            int count;
            if (FrontEndReplies.ReadCount(text, index - 1, out count) == null && count < 0)
                session.Fail(input, "count", "a negative count was taken");
            string[] lines;
            values += Agrees(input, "lines", FrontEndReplies.ReadLines(text, out lines), lines);
            values += Agrees(input, "list", FrontEndReplies.ReadList(text, index % 2 == 0, out lines), lines);
            values += Agrees(input, "boards", FrontEndReplies.ReadScoreBoards(text, out lines), lines);
            string value;
            values += Agrees(input, "address", FrontEndReplies.ReadAddress(text, out value), value);
            if (value != null && (value.Length > FrontEndReplies.MaxAddressLength || value.IndexOfAny(new[] {'\r', '\n', ' '}) >= 0))
                session.Fail(input, "address", "an address that breaks a line or is too long: " + value);
            values += Agrees(input, "channel", FrontEndReplies.ReadChannelCode(text, out value), value);
            values += Agrees(input, "own address", FrontEndReplies.ReadOwnAddress(text, out value), value);
            return values;
        }

        // 1 for a value, 0 for a refusal; a failure when both or neither came.
        static int Agrees(byte[] input, string reader, string refusal, object value)
        {
            if ((refusal == null) == (value == null))
                session.Fail(input, reader, refusal == null ? "neither a value nor a refusal" : "both a value and a refusal: " + refusal);
            return value != null ? 1 : 0;
        }
    }
}
