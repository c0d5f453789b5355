using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // Lengthens the map page's list at every GUI event, so that whichever of the two scripts runs
    // first the page's layout and its repaint find different lists, as the page's timer or a
    // finished download may give them.
    public class MapListChanger : MonoBehaviour
    {
        public LoaderGui menu;

        void OnGUI()
        {
            var maps = new List<MapStats>(menu.mapList);
            maps.Add(new MapStats {mapName = "http://h/maps/Depot" + maps.Count + ".PhonePlayer"});
            menu.mapList = maps.ToArray();
        }
    }

    // The menu's window: its sizes by page, the page lines, the update notice and the server list.
    public class LoaderGuiTests
    {
        public LoaderGuiTests()
        {
            AccountFixture.RegisterScripts();
        }

        [Test]
        public void EachPageHasItsWindowSize()
        {
            var cases = new object[][]
            {
                new object[] {MenuPage.Main, 400, 400}, new object[] {MenuPage.Maps, 600, 1000}, new object[] {MenuPage.Rooms, 750, 1000},
                new object[] {MenuPage.ScoreBoards, 800, 1000}, new object[] {MenuPage.Servers, 500, 600}, new object[] {MenuPage.Info, 500, 600},
            };
            foreach (object[] c in cases)
                Assert.AreEqual(new Vector2((int)c[1], (int)c[2]), LoaderGui.WindowSize((MenuPage)c[0]), c[0].ToString());
        }

        [Test]
        public void ThePageIsLoggedWhenFirstShownAndOnEachChange()
        {
            FrontProbe.UseScreen(800, 600);
            FrontProbe.UseGUI();
            using (var fixture = new LoaderFixture(false))
            {
                var holder = new GameObject("Menu");
                try
                {
                    LoaderGui menu = holder.AddComponent<LoaderGui>();
                    string log = LoaderFixture.Console(() =>
                    {
                        FrontProbe.Repaint();
                        FrontProbe.Repaint();
                        menu.page = MenuPage.Info;
                        FrontProbe.Repaint();
                    });
                    Assert.AreEqual(1, Count(log, "Menu: page Main"), log);
                    Assert.AreEqual(1, Count(log, "Menu: page Info"), log);
                }
                finally
                {
                    Object.DestroyImmediate(holder);
                }
            }
        }

        [Test]
        public void TheMapPageDrawsTheMapsItsLayoutPlacedWhenTheListChangesBetween()
        {
            FrontProbe.UseScreen(800, 600);
            FrontProbe.UseGUI();
            FrontProbe.RegisterRuntimeScript(typeof(GUISkin));
            FrontProbe.RegisterRuntimeScript(typeof(MapListChanger));
            using (var fixture = new LoaderFixture(false))
            {
                var holder = new GameObject("Menu");
                try
                {
                    fixture.loader.skin = AccountFixture.FixedSkin(100, 20);
                    LoaderGui menu = holder.AddComponent<LoaderGui>();
                    menu.page = MenuPage.Maps;
                    menu.mapList = new MapStats[0];
                    holder.AddComponent<MapListChanger>().menu = menu;
                    string log = LoaderFixture.Console(() =>
                    {
                        FrontProbe.Repaint();
                        FrontProbe.Repaint();
                    });
                    Assert.IsFalse(log.Contains("Exception"), log);
                    Assert.IsTrue(FrontProbe.ControlShown("Depot0"), log);
                }
                finally
                {
                    Object.DestroyImmediate(holder);
                }
            }
        }

        static int Count(string text, string line)
        {
            return text.Split(new[] {line}, StringSplitOptions.None).Length - 1;
        }

        [Test]
        public void TheUpdateNoticeBlocksTheServers()
        {
            DateTime now = new DateTime(2026, 6, 1, 12, 0, 0);
            var cases = new object[][]
            {
                // banned, build date, updated time, ignored versions, notice
                new object[] {false, "2026-05-20", "", "", false}, new object[] {false, "2026-01-01", "", "", true},
                new object[] {false, "2026-01-01", "2026-05-30 10:00:00", "", false}, new object[] {false, "", "garbage", "", true},
                new object[] {true, "2026-05-20", "", "", true}, new object[] {false, "2026-05-20", "", "0.9 1.12", true},
                new object[] {false, "2026-05-20", "", "1.13", false},
            };
            foreach (object[] c in cases)
            {
                using (var fixture = new LoaderFixture(false))
                {
                    Loader loader = fixture.loader;
                    loader.banned = (bool)c[0];
                    loader.buildDate = (string)c[1];
                    loader.updatedTime = (string)c[2];
                    loader.ignoredVersions = (string)c[3];
                    loader.version = "1.12";
                    Assert.AreEqual((bool)c[4], LoaderGui.ShowsUpdateNotice(loader, now), string.Join(", ", Array.ConvertAll(c, o => o.ToString())));
                }
            }
        }

        [Test]
        public void ServerPairsAreMergedWithoutShifting()
        {
            var cases = new object[][]
            {
                new object[] {new[] {"127.0.0.1"}, new[] {"Loopback", "127.0.0.1"}, new[] {"Loopback", "127.0.0.1"}},
                new object[] {new[] {"A", "10.0.0.1"}, new[] {"B", "10.0.0.1", "A", "10.0.0.1"}, new[] {"A", "10.0.0.1", "B", "10.0.0.1"}},
                new object[] {new[] {"A", "10.0.0.1"}, new[] {"C", "10.0.0.3", "D"}, new[] {"A", "10.0.0.1", "C", "10.0.0.3"}},
            };
            foreach (object[] c in cases)
            {
                var servers = new List<string>((string[])c[0]);
                LoaderGui.MergeServers(servers, (string[])c[1]);
                Assert.AreSequenceEqual((string[])c[2], servers, string.Join("|", (string[])c[1]));
            }
        }
    }
}
