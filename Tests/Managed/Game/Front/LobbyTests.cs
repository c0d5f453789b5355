using System;
using System.Collections;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

namespace GameFrontTests
{
    // The lobby's list over room names other players write: the reader, the filters, the order and
    // the room quick join and a join refuse or pick.
    public class LobbyTests
    {
        static string Name(string map = "Yard", string version = "1.23", string title = "Mia [vk]", string flags = "open",
                           string rank = "12", string type = "Normal")
        {
            return map + "|" + version + "|" + title + "|" + flags + "|" + rank + "|" + type + "|42";
        }

        static Room MakeRoom(string name, byte max = 16, int count = 1)
        {
            var room = new Room(name, new Hashtable(), true, true, max);
            room.playerCount = count;
            return room;
        }

        static RoomFilter Filter(string text = "")
        {
            return new RoomFilter
            {
                filter = text, version = "1.23.4", kickedMaps = new List<string> {"Kicked"},
                findMap = name => name == "Unknown" ? null : name,
            };
        }

        static string[] Shown(Room[] rooms, RoomFilter filter)
        {
            var names = new List<string>();
            foreach (Room room in LobbyRooms.GetRooms(rooms, filter))
                names.Add(room.nameFields[RoomName.MapField] + "/" + room.nameFields[RoomName.TitleField]);
            return names.ToArray();
        }

        // Server list entries come from the web service: a host takes the default port, a
        // host:port its own, an IPv6 address is a host; a bad port or no host is refused.
        [Test]
        public void AServerEntryNamesAHostAndMaybeAPort()
        {
            var cases = new[]
            {
                new {entry = "127.0.0.1", ok = true, host = "127.0.0.1", port = 5055},
                new {entry = "127.0.0.1:40123", ok = true, host = "127.0.0.1", port = 40123},
                new {entry = "game.example:1", ok = true, host = "game.example", port = 1},
                new {entry = "::1", ok = true, host = "::1", port = 5055},
                new {entry = "127.0.0.1:0", ok = false, host = "", port = 0},
                new {entry = "127.0.0.1:65536", ok = false, host = "", port = 0},
                new {entry = "127.0.0.1:", ok = false, host = "", port = 0},
                new {entry = "127.0.0.1:-5", ok = false, host = "", port = 0},
                new {entry = "127.0.0.1:123456", ok = false, host = "", port = 0},
                new {entry = ":5055", ok = false, host = "", port = 0},
                new {entry = "", ok = false, host = "", port = 0},
            };
            foreach (var test in cases)
            {
                string host;
                int port;
                bool ok = ServerAddress.TryParse(test.entry, 5055, out host, out port);
                Assert.AreEqual(test.ok, ok, test.entry);
                if (!ok)
                    continue;
                Assert.AreEqual(test.host, host, test.entry);
                Assert.AreEqual(test.port, port, test.entry);
            }
        }

        [Test]
        public void TheReaderRefusesNamesThatBreakTheForm()
        {
            string[] refused =
            {
                null, "Yard|1.23|Mia|open", Name(rank: "abc"), Name(rank: "NaN"), Name(rank: "Infinity"),
                Name(rank: "1e40"), Name(rank: ""), Name(title: new string('t', RoomName.MaxFieldLength + 1)),
                Name(title: "Mia\nnext"), Name(title: "Mia\u0007"), Name(title: "\ud800"),
                Name(title: new string('t', 90)) + "|" + new string('x', 90) + "|" + new string('y', 90),
            };
            foreach (string name in refused)
            {
                string[] fields;
                float rank;
                Assert.IsNotNull(RoomName.Read(name, out fields, out rank), name ?? "null");
                Assert.IsNull(fields, name ?? "null");
            }
            var accepted = new object[][]
            {
                new object[] {"Yard|1.23|Mia|open|7.5", 5, 7.5f}, new object[] {Name(rank: "-3"), 7, -3f},
                new object[] {Name(title: new string('t', RoomName.MaxFieldLength)), 7, 12f},
            };
            foreach (object[] c in accepted)
            {
                string[] fields;
                float rank;
                Assert.IsNull(RoomName.Read((string)c[0], out fields, out rank), (string)c[0]);
                Assert.AreEqual((int)c[1], fields.Length, (string)c[0]);
                Assert.AreEqual((float)c[2], rank, (string)c[0]);
            }
        }

        [Test]
        public void AHostsNameReadsBackWithItsTitleCleaned()
        {
            string title = RoomName.Title("Mi|a\t\n", "v|k");
            string flags = RoomName.Flags(false, false, false, true, false);
            string name = RoomName.Compose("Depot", "1.23", title, flags, 2.5f, GameType.TeamDeathMatch, 42);
            string[] fields;
            float rank;
            Assert.IsNull(RoomName.Read(name, out fields, out rank), name);
            Assert.AreEqual(7, fields.Length);
            Assert.AreEqual("Mia [vk]", fields[RoomName.TitleField]);
            Assert.AreEqual("open+custom", fields[RoomName.FlagsField]);
            Assert.AreEqual(2.5f, rank);
            Assert.AreEqual("TeamDeathMatch", fields[RoomName.GameTypeField]);
            var flagCases = new object[][]
            {
                new object[] {true, true, true, false, false, "private"}, new object[] {false, true, true, false, false, "mobile"},
                new object[] {false, false, true, true, true, "lowping"}, new object[] {false, false, false, false, false, "open"},
                new object[] {true, false, false, true, false, "private+custom"},
            };
            foreach (object[] c in flagCases)
                Assert.AreEqual((string)c[5], RoomName.Flags((bool)c[0], (bool)c[1], (bool)c[2], (bool)c[3], (bool)c[4]));
        }

        [Test]
        public void TheFiltersSkipRoomsInTheirOrder()
        {
            Room[] rooms =
            {
                MakeRoom(Name("Yard")), MakeRoom(Name("Kicked")), MakeRoom(Name("Old", version: "1.24")),
                MakeRoom(Name("Short", version: "1.2")), MakeRoom(Name("Touch", flags: "mobile")),
                MakeRoom(Name("Secret", title: "Hidden [vk]", flags: "private")), MakeRoom(Name("Unknown")),
                MakeRoom("Few|1.23|fields|open"),
            };
            var cases = new object[][]
            {
                new object[] {Filter(), "Yard/Mia [vk]|Short/Mia [vk]"},
                new object[] {new RoomFilter {version = "1.23", touch = true, findMap = n => n, kickedMaps = new List<string>()},
                              "Yard/Mia [vk]|Kicked/Mia [vk]|Short/Mia [vk]|Touch/Mia [vk]|Unknown/Mia [vk]"},
                new object[] {new RoomFilter {version = "1.23", editor = true, findMap = n => n}, "Yard/Mia [vk]|Kicked/Mia [vk]|Short/Mia [vk]|Touch/Mia [vk]|Unknown/Mia [vk]"},
                new object[] {new RoomFilter {version = "1.23", moderator = true, findMap = n => n}, "Yard/Mia [vk]|Kicked/Mia [vk]|Short/Mia [vk]|Touch/Mia [vk]|Unknown/Mia [vk]"},
                new object[] {new RoomFilter {version = "1.24", findMap = n => n}, "Old/Mia [vk]|Short/Mia [vk]"},
                new object[] {Filter("hid"), "Secret/Hidden [vk]"}, new object[] {Filter("HIDDEN"), "Secret/Hidden [vk]"},
                new object[] {Filter("den"), ""}, new object[] {Filter("yard mia"), "Yard/Mia [vk]"},
                new object[] {Filter("yard*1.23"), "Yard/Mia [vk]"}, new object[] {Filter("yard depot"), ""},
            };
            foreach (object[] c in cases)
            {
                var filter = (RoomFilter)c[0];
                Assert.AreEqual((string)c[1], string.Join("|", Shown(rooms, filter)), "filter \"" + filter.filter + "\"");
            }
        }

        [Test]
        public void HostileRoomsAreLeftOutAndCountedWithoutStoppingTheList()
        {
            Room[] rooms =
            {
                MakeRoom(Name(rank: "x")), MakeRoom(Name("Yard")), MakeRoom(Name(title: "a\u0000b")),
                MakeRoom(Name("Crowd"), 8, 9), MakeRoom(Name("Below"), 8, -1), MakeRoom(new string('n', 300)), null,
                MakeRoom(Name("Depot")),
            };
            RoomFilter filter = Filter();
            Assert.AreEqual("Yard/Mia [vk]|Depot/Mia [vk]", string.Join("|", Shown(rooms, filter)));
            Assert.AreEqual(5, filter.refused);
            Assert.IsTrue(filter.firstRefusal.Contains("rank"), filter.firstRefusal);
        }

        [Test]
        public void TheOrderPutsMapsPlayedLeastFirstAndShiftsByOffsets()
        {
            Room[] rooms =
            {
                MakeRoom(Name("Yard", title: "a")), MakeRoom(Name("Depot", title: "b")), MakeRoom(Name("Yard", title: "c")),
                MakeRoom(Name("Mill", title: "d")), MakeRoom(Name("Mill", title: "e", flags: "lowping")),
                MakeRoom(Name("Mill", title: "f", flags: "mobile")),
            };
            var cases = new object[][]
            {
                new object[] {Filter(), ",Yard,,Yard,Depot", "e,d,b,a,c"},
                new object[] {new RoomFilter {version = "1.23", avrgPing = 150, findMap = n => n}, "Yard,Yard,Depot",
                              "d,b,a,c,e"},
                new object[] {new RoomFilter {version = "1.23", avrgPing = 50, realtime = false, findMap = n => n}, "Yard",
                              "b,d,e,a,c"},
                new object[] {new RoomFilter {version = "1.23", avrgPing = 150, touch = true, findMap = n => n}, "",
                              "f,a,b,c,d,e"},
                new object[] {new RoomFilter {version = "1.23", avrgPing = 150, moderator = true, findMap = n => n}, "",
                              "a,b,c,d,e,f"},
            };
            foreach (object[] c in cases)
            {
                Room[] ordered = LobbyRooms.Order(LobbyRooms.GetRooms(rooms, (RoomFilter)c[0]), (string)c[1]);
                var titles = new List<string>();
                foreach (Room room in ordered)
                    titles.Add(room.nameFields[RoomName.TitleField]);
                Assert.AreEqual((string)c[2], string.Join(",", titles.ToArray()), (string)c[1]);
            }
        }

        [Test]
        public void ALowPingRoomRefusesAHighPingPlayerUnlessTrusted()
        {
            string[] lowPing = Name(flags: "lowping").Split('|');
            string[] open = Name().Split('|');
            var cases = new object[][]
            {
                new object[] {lowPing, new RoomFilter {avrgPing = 150}, true},
                new object[] {lowPing, new RoomFilter {avrgPing = 100}, false},
                new object[] {lowPing, new RoomFilter {avrgPing = 150, moderator = true}, false},
                new object[] {lowPing, new RoomFilter {avrgPing = 150, editor = true}, false},
                new object[] {lowPing, new RoomFilter {avrgPing = 150, realtime = false}, false},
                new object[] {open, new RoomFilter {avrgPing = 900}, false}, new object[] {new[] {"Yard"}, new RoomFilter {avrgPing = 900}, false},
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual((bool)cases[i][2], LobbyRooms.CantJoin((string[])cases[i][0], (RoomFilter)cases[i][1]), "case " + i);
            var highPing = new RoomFilter {version = "1.23", avrgPing = 150, findMap = n => n};
            Assert.AreEqual(1, new List<Room>(LobbyRooms.GetRooms(new[] {MakeRoom(Name(flags: "lowping"))}, highPing)).Count,
                            "the room is still listed");
        }

        [Test]
        public void QuickJoinTakesTheNearestRankWithTwoFreePlaces()
        {
            Room[] rooms =
            {
                MakeRoom(Name("Full", rank: "10"), 8, 8), MakeRoom(Name("One", rank: "10"), 8, 7),
                MakeRoom(Name("Zombies", rank: "10", type: "Survival"), 8, 1), MakeRoom("Five|1.23|t|open|10", 8, 1),
                MakeRoom(Name("Far", rank: "40"), 8, 1), MakeRoom(Name("Near", rank: "18"), 8, 6),
                MakeRoom(Name("Tie", rank: "2"), 8, 1),
            };
            Room[] shown = LobbyRooms.Order(LobbyRooms.GetRooms(rooms, Filter()), "");
            Assert.AreEqual("Near", LobbyRooms.QuickJoin(shown, 10).nameFields[0]);
            Assert.AreEqual("Far", LobbyRooms.QuickJoin(shown, 100).nameFields[0], "the nearest rank to a far own rank");
            Assert.IsNull(LobbyRooms.QuickJoin(new[] {shown[0], shown[1], shown[2]}, 10));
            Assert.IsNull(LobbyRooms.QuickJoin(new Room[0], 10));
        }

        [Test]
        public void EngineHostsBecomeRoomsOfTheSameKind()
        {
            HostData[] hosts =
            {
                new HostData {gameName = Name("Yard"), playerLimit = 16, connectedPlayers = 3}, null,
                new HostData {gameName = null, playerLimit = 0x1ff, connectedPlayers = 0x105},
            };
            Room[] rooms = LobbyRooms.FromHosts(hosts);
            Assert.AreEqual(2, rooms.Length);
            Assert.AreEqual(16, rooms[0].maxPlayers);
            Assert.AreEqual(3, rooms[0].playerCount);
            Assert.IsTrue(ReferenceEquals(hosts[0], rooms[0].hostData));
            Assert.IsTrue(rooms[0].open && rooms[0].visible);
            Assert.AreEqual("", rooms[1].name);
            Assert.AreEqual(0xff, rooms[1].maxPlayers);
            Assert.AreEqual(5, rooms[1].playerCount);
            Assert.AreEqual(0, LobbyRooms.FromHosts(null).Length);
            RoomFilter filter = Filter();
            Assert.AreEqual("Yard/Mia [vk]", string.Join("|", Shown(rooms, filter)));
            Assert.AreEqual(1, filter.refused);
            Assert.AreEqual(2, LobbyRooms.Matching(rooms, "").Length);
            Assert.AreEqual(1, LobbyRooms.Matching(rooms, "YARD").Length);
        }
    }
}
