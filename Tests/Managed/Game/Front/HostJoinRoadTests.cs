using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The roads into a match as far as the menu takes them: the modes a match is set up with, the
    // room name a host writes, the rooms a join refuses and the map addresses it may download.
    public class HostJoinRoadTests
    {
        public HostJoinRoadTests()
        {
            LoaderFixture.RegisterScripts();
        }

        static void WithMenu(Action<Loader, LoaderGui> test)
        {
            using (var fixture = new LoaderFixture(false))
            {
                var holder = new GameObject("Menu");
                try
                {
                    fixture.loader.version = "1.23.4";
                    test(fixture.loader, holder.AddComponent<LoaderGui>());
                }
                finally
                {
                    Object.DestroyImmediate(holder);
                }
            }
        }

        [Test]
        public void TheModesStayConsistent()
        {
            // survival, team deathmatch, zombie match in; custom, survival, team deathmatch, zombie match out
            var cases = new object[][]
            {
                new object[] {true, true, false, true, true, false, GameType.Survival},
                new object[] {false, true, true, false, true, true, GameType.ZombieMatch},
                new object[] {false, true, false, false, false, true, GameType.TeamDeathMatch},
                new object[] {true, false, true, true, true, true, GameType.ZombieMatch},
            };
            WithMenu((loader, menu) =>
            {
                foreach (object[] c in cases)
                {
                    loader.custom = false;
                    loader.survival = (bool)c[0];
                    loader.teamDeathMatch = (bool)c[1];
                    loader.zombieMatch = (bool)c[2];
                    LoaderGui.KeepModesConsistent(loader);
                    string label = "in " + c[0] + c[1] + c[2];
                    Assert.AreEqual((bool)c[3], loader.custom, label);
                    Assert.AreEqual((bool)c[4], loader.survival, label);
                    Assert.AreEqual((bool)c[5], loader.teamDeathMatch, label);
                    Assert.AreEqual((GameType)c[6], loader.GetGameType(), label);
                }
            });
        }

        [Test]
        public void AHostWritesTheRoomNameTheLobbyReads()
        {
            WithMenu((loader, menu) =>
            {
                loader.roomTitle = "Mi|a\n";
                loader.mapUrl = "ftp://127.0.0.1/maps/Depot.PhonePlayer";
                loader.custom = true;
                menu.page = MenuPage.Maps;
                menu.privateRoom = true;
                string log = LoaderFixture.Console(menu.Host);
                Assert.AreEqual(MenuPage.Rooms, menu.page);
                string[] fields;
                float rank;
                Assert.IsNull(RoomName.Read(loader.roomName, out fields, out rank), loader.roomName);
                Assert.AreEqual(7, fields.Length, loader.roomName);
                Assert.AreEqual("Depot|1.23.4|Mia [vk]|private+custom|0|Normal",
                                string.Join("|", fields, 0, 6));
                int random = int.Parse(fields[6]);
                Assert.IsTrue(random >= 10 && random < 99, fields[6]);
                Assert.IsNull(menu.download, "an address of another scheme is not downloaded");
                Assert.IsTrue(log.Contains("Menu: map \"ftp://127.0.0.1/maps/Depot.PhonePlayer\" not downloaded"), log);
            });
        }

        [Test]
        public void AJoinRefusesFullAndLowPingRooms()
        {
            WithMenu((loader, menu) =>
            {
                loader.avrgPing = 150;
                var cases = new object[][]
                {
                    new object[] {"Yard|1.23|t|open|1|Normal|12", 8, 8, false},
                    new object[] {"Yard|1.23|t|lowping|1|Normal|12", 8, 1, false},
                    new object[] {"Yard|1.23|t|open|1|Normal|12", 8, 6, true},
                };
                foreach (object[] c in cases)
                {
                    loader.mapUrl = "none";
                    var room = new Room((string)c[0], new System.Collections.Hashtable(), true, true, (byte)(int)c[1]);
                    room.playerCount = (int)c[2];
                    string log = LoaderFixture.Console(() => menu.JoinGame(room));
                    Assert.AreEqual((bool)c[3], loader.mapUrl == "Yard", (string)c[0] + " " + c[2]);
                    if ((bool)c[3])
                        Assert.IsTrue(log.Contains("not downloaded"), log);
                }
            });
        }

        [Test]
        public void OnlyWebAddressesAndListedLocalFilesAreDownloaded()
        {
            var maps = new List<MapStats> {new MapStats {mapName = "file:///srv/maps/Depot.PhonePlayer", local = true},
                                           new MapStats {mapName = "file:///srv/maps/Other.PhonePlayer"}};
            var cases = new object[][]
            {
                new object[] {"http://127.0.0.1/maps/Depot.PhonePlayer", true}, new object[] {"HTTPS://h/m.x", true},
                new object[] {"file:///srv/maps/Depot.PhonePlayer", true}, new object[] {"file:///srv/maps/Other.PhonePlayer", false},
                new object[] {"file:///etc/passwd", false}, new object[] {"ftp://h/m.x", false}, new object[] {"javascript:x", false},
                new object[] {"Yard", false}, new object[] {"", false}, new object[] {null, false},
            };
            foreach (object[] c in cases)
                Assert.AreEqual((bool)c[1], MapSources.CheckDownload((string)c[0], maps) == null, (string)c[0] ?? "null");
        }

        [Test]
        public void ThePlayedListGrowsByOneNameAndKeepsTheLastHundred()
        {
            Assert.AreEqual("Yard", MapSources.AddPlayed("", "Yard"));
            Assert.AreEqual("Yard,Depot", MapSources.AddPlayed(",Yard,", "Depot"));
            var names = new List<string>();
            for (int i = 0; i < MapSources.MaxPlayedMaps; ++i)
                names.Add("m" + i);
            string[] kept = MapSources.AddPlayed(string.Join(",", names.ToArray()), "Last").Split(',');
            Assert.AreEqual(MapSources.MaxPlayedMaps, kept.Length);
            Assert.AreEqual("m1", kept[0]);
            Assert.AreEqual("Last", kept[kept.Length - 1]);
        }

        [Test]
        public void AnEmptyAnswerKeepsTheRoomsOnShow()
        {
            WithMenu((loader, menu) =>
            {
                var room = new Room("Yard|1.23|t|open|1|Normal|12", new System.Collections.Hashtable(), true, true, 8);
                menu.rooms = new[] {room};
                menu.shownRooms = new[] {room};
                menu.RefreshRooms();
                Assert.AreEqual(1, menu.rooms.Length);
                Assert.AreEqual(1, menu.shownRooms.Length);
                Assert.IsTrue(ReferenceEquals(room, menu.shownRooms[0]));
            });
        }

        // The variables point the engine networking's services; a value that is no address leaves
        // them as they were with a warning.
        [Test]
        public void TheEnvironmentPointsTheMasterServerAndTheFacilitator()
        {
            FrontProbe.UseNetworkManager();
            string masterHost = MasterServer.ipAddress, facilitatorHost = Network.natFacilitatorIP;
            int masterPort = MasterServer.port, facilitatorPort = Network.natFacilitatorPort;
            try
            {
                var values = new Dictionary<string, string>
                {
                    {LoaderGui.MasterServerVariable, "127.0.0.1:40111"}, {LoaderGui.FacilitatorVariable, "127.0.0.2"},
                };
                LoaderGui.PointServicesByEnvironment(name => values.ContainsKey(name) ? values[name] : null);
                Assert.AreEqual("127.0.0.1", MasterServer.ipAddress);
                Assert.AreEqual(40111, MasterServer.port);
                Assert.IsTrue(Network.natFacilitatorIP.StartsWith("127.0.0.2"), Network.natFacilitatorIP);
                Assert.AreEqual(facilitatorPort, Network.natFacilitatorPort, "the default port stays");

                values[LoaderGui.MasterServerVariable] = "127.0.0.1:0";
                values[LoaderGui.FacilitatorVariable] = "";
                string log = LoaderFixture.Console(() => LoaderGui.PointServicesByEnvironment(
                    name => values.ContainsKey(name) ? values[name] : null));
                Assert.AreEqual(40111, MasterServer.port, "a bad value changes nothing");
                Assert.IsTrue(Network.natFacilitatorIP.StartsWith("127.0.0.2"), "an empty value changes nothing");
                Assert.IsTrue(log.Contains("Menu: VEKTU_MASTER_SERVER \"127.0.0.1:0\" is no host or host:port"), log);
            }
            finally
            {
                MasterServer.ipAddress = masterHost;
                MasterServer.port = masterPort;
                Network.natFacilitatorIP = facilitatorHost;
                Network.natFacilitatorPort = facilitatorPort;
            }
        }

        // Files no player can play, served by a loopback web service: each download ends in the
        // message box with one line and the level never becomes loadable.
        [Test]
        public void AHostileOrTruncatedMapDownloadIsRefusedWithoutACrash()
        {
            string folder = Path.Combine(Path.GetTempPath(), "vektu-maps-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            var noise = new byte[4096];
            new System.Random(7).NextBytes(noise);
            var files = new Dictionary<string, byte[]>
            {
                {"Noise.PhonePlayer", noise}, {"Empty.PhonePlayer", new byte[0]},
                {"Cut.PhonePlayer", Encoding.ASCII.GetBytes("VektuRaw\0\0\0\0\u0003")},
            };
            foreach (KeyValuePair<string, byte[]> file in files)
                File.WriteAllBytes(Path.Combine(folder, file.Key), file.Value);
            string service = FrontProbe.StartMapWebService(folder);
            try
            {
                Assert.IsTrue(service.Length > 0, "the web service did not start");
                WithMenu((loader, menu) =>
                {
                    foreach (string name in new[] {"Noise", "Empty", "Cut", "Missing"})
                    {
                        loader.mapUrl = service + "maps/" + name + ".PhonePlayer";
                        string log = LoaderFixture.Console(() =>
                        {
                            menu.LoadMap();
                            Assert.IsNotNull(menu.download, name);
                            for (int i = 0; i < 100 && !menu.download.isDone; ++i)
                                FrontProbe.PumpDownloads(50);
                            menu.Update();
                        });
                        Assert.IsNull(menu.download, name);
                        Assert.IsTrue(log.Contains("Menu: map \"" + name + "\" refused: "), log);
                        Assert.IsFalse(menu.isMapLoaded, name);
                    }
                });
            }
            finally
            {
                FrontProbe.StopGameWebService();
                Directory.Delete(folder, true);
            }
        }
    }
}
