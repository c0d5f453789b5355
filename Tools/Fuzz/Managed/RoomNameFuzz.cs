using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using ParleyFuzz;
using VektuEngine;

namespace RoomNameFuzzing
{
    // Room names and host records other players write, mutated, through the room-name reader and
    // the lobby's list over both back ends' rooms. Each name gives fields or a refusal, and the
    // list takes or leaves each room, without an exception.
    //   vektu-managed-fuzz ParleyMessageFuzz.dll RoomNameFuzzing.Program --seconds N --artifacts DIR
    public static class Program
    {
        static readonly TimeSpan NameLimit = TimeSpan.FromSeconds(1);

        static readonly string[] Names =
        {
            "Yard|1.23|Mia [vk]|open|12|Normal|42", "Depot|1.23|t|private+custom|0|TeamDeathMatch|10",
            "Yard|1.2|x|lowping|-3.5e2|Survival|98", "Yard|1.23|Mia|mobile|7", "Few|1.23|fields|open", "|||||||",
            "Yard|1.23|t|open|NaN|Normal|1", "Yard|1.23|t|open|1e39|ZombieMatch|1", "",
        };

        static FuzzSession session;

        public static int Main(string[] arguments)
        {
            session = FuzzSession.Start("RoomNameFuzz", arguments, false);
            if (session == null)
                return 2;
            var random = new System.Random(session.Seed);
            var seeds = new List<byte[]>();
            foreach (string name in Names)
                seeds.Add(Encoding.UTF8.GetBytes(name));
            session.TakeSeeds(seeds);
            var mutator = new Mutator(random, seeds);
            var clock = Stopwatch.StartNew();
            long names = 0;
            long read = 0;
            while (clock.Elapsed.TotalSeconds < session.Seconds)
            {
                read += ReadOne(mutator.Next(), random);
                ++names;
            }
            session.WriteLine(names + " names in " + (int)clock.Elapsed.TotalSeconds + " s: " + read + " read");
            return 0;
        }

        static int ReadOne(byte[] input, System.Random random)
        {
            string name = Encoding.UTF8.GetString(input);
            var watch = InputTimer.StartNew();
            int read = 0;
            try
            {
                read = Check(input, name, random);
            }
            catch (Exception exception)
            {
                session.Fail(input, "exception", "the reader or the list threw " + exception);
            }
            // The reruns draw their rooms and filters afresh; the name, read and listed, is the cost.
            TimeSpan took = InputTimer.Fastest(watch.Elapsed, NameLimit, () => Check(input, name, new System.Random(input.Length)));
            if (took > NameLimit)
                session.Fail(input, "slow", "the name took " + took.TotalMilliseconds + " ms every time");
            return read;
        }

        static int Check(byte[] input, string name, System.Random random)
        {
            string[] fields;
            float rank;
            string refusal = RoomName.Read(name, out fields, out rank);
            if ((refusal == null) == (fields == null))
                session.Fail(input, "reader", "fields and a refusal together, or neither");
            if (fields != null && (fields.Length < RoomName.MinFields || float.IsNaN(rank) || float.IsInfinity(rank)))
                session.Fail(input, "reader", "a name of too few fields or an unreadable rank was taken");
            var host = new HostData {gameName = name, playerLimit = random.Next(-300, 300), connectedPlayers = random.Next(-300, 300)};
            var room = new Room(name, new Hashtable(), true, true, (byte)random.Next(256)) {playerCount = random.Next(-2, 260)};
            var rooms = new List<Room>(LobbyRooms.FromHosts(new[] {host}));
            rooms.Add(room);
            var filter = new RoomFilter
            {
                filter = random.Next(4) == 0 ? name.Substring(0, Math.Min(name.Length, 4)) : "", version = "1.23",
                touch = random.Next(2) == 0, realtime = random.Next(2) == 0, avrgPing = random.Next(300), findMap = n => n,
            };
            Room[] shown = LobbyRooms.Order(LobbyRooms.GetRooms(rooms.ToArray(), filter), "Yard,Yard,Depot");
            foreach (Room listed in shown)
            {
                if (listed.nameFields == null || listed.playerCount > listed.maxPlayers)
                    session.Fail(input, "list", "a room without fields or over its limit was listed");
            }
            LobbyRooms.QuickJoin(shown, 50);
            LobbyRooms.CantJoin(fields, filter);
            return fields != null ? 1 : 0;
        }
    }
}
