using System;
using System.IO;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The menu's start-up requests against the game's web service on its shipped fixtures: the
    // first visit asks for every text, a return after a match only for the three asked each time,
    // and hostile answers leave their fields with one warning.
    public class MainMenuStartupTests
    {
        public MainMenuStartupTests()
        {
            AccountFixture.RegisterScripts();
        }

        static LoaderGui StartMenu(AccountFixture f, GameObject holder)
        {
            LoaderGui menu = holder.AddComponent<LoaderGui>();
            menu.SendMessage("Start", SendMessageOptions.ReceiverExpected);
            f.Settle();
            return menu;
        }

        [Test]
        public void TheFirstVisitAsksForEveryText()
        {
            using (var f = new AccountFixture())
            {
                var holder = new GameObject("Menu");
                try
                {
                    f.Settle();
                    f.loader.myIp = "10.0.0.67";
                    LoaderGui menu = StartMenu(f, holder);
                    Loader l = f.loader;
                    Assert.AreEqual("Welcome to the loopback service.\nA second line of news.", l.news);
                    Assert.AreEqual("Information from the loopback service.", l.infoText);
                    Assert.AreEqual("Vektu", l.title);
                    Assert.AreEqual("4711", l.moderatorCode);
                    Assert.AreSequenceEqual(new[] {"10.0.0.66", "10.0.0.67"}, l.bannedAddresses);
                    Assert.IsTrue(l.banned, "the player's own address is banned");
                    Assert.AreEqual(3, l.mapSkip);
                    Assert.AreSequenceEqual(new[] {f.serviceBase + "site"}, l.links);
                    Assert.AreSequenceEqual(new[] {f.serviceBase + "maps/theme.ogg"}, l.music);
                    Assert.AreSequenceEqual(new[] {"Loopback", "127.0.0.1"}, l.servers, "the fixture's pair replaces the unpaired default");
                    Assert.AreEqual("0.9", l.ignoredVersions);
                    Assert.IsTrue(LoaderGui.ParseDate(l.updatedTime) > DateTime.Now.AddMinutes(-5), l.updatedTime);
                    Assert.IsTrue(l.cameThroughLobby);
                    Assert.AreEqual(MenuPage.Main, menu.page);
                }
                finally
                {
                    Object.DestroyImmediate(holder);
                }
            }
        }

        [Test]
        public void AReturnAfterAMatchAsksOnlyForTheEverydayTexts()
        {
            foreach (bool offline in new[] {true, false})
            {
                using (var f = new AccountFixture())
                {
                    var holder = new GameObject("Menu");
                    try
                    {
                        f.Settle();
                        f.loader.cameThroughLobby = true;
                        f.loader.news = "kept";
                        f.loader.title = "kept";
                        ParleyNetwork.offlineMode = offline;
                        LoaderGui menu = StartMenu(f, holder);
                        Assert.AreEqual("kept", f.loader.news, "news is a first visit's");
                        Assert.AreEqual("kept", f.loader.title);
                        Assert.AreEqual(3, f.loader.mapSkip, "the map skip is asked every time");
                        Assert.AreEqual(offline ? MenuPage.Main : MenuPage.Rooms, menu.page, offline ? "offline" : "online");
                    }
                    finally
                    {
                        ParleyNetwork.offlineMode = false;
                        Object.DestroyImmediate(holder);
                    }
                }
            }
        }

        [Test]
        public void HostileAnswersLeaveTheirFields()
        {
            using (var f = new AccountFixture())
            {
                var holder = new GameObject("Menu");
                try
                {
                    f.Settle();
                    LoaderGui menu = holder.AddComponent<LoaderGui>();
                    f.loader.mapSkip = 2;
                    f.loader.news = "kept";
                    var cases = new[]
                    {
                        new[] {"mapskip", "-4"}, new[] {"mapskip", "many"}, new[] {"versions", "1.0"},
                        new[] {"versions", "0,1,2,1"}, new[] {"announcement", "http://a b/"},
                        new[] {"announcement", "http://" + new string('a', 300)}, new[] {"news", new string('n', FrontEndReplies.MaxReplyLength + 1)},
                    };
                    foreach (string[] c in cases)
                    {
                        string log = LoaderFixture.Console(() => menu.OnStartupAnswer(c[0], c[1]));
                        string what = c[0] + " \"" + (c[1].Length > 40 ? c[1].Substring(0, 40) + "..." : c[1]) + "\"";
                        Assert.AreEqual(1, log.Split(new[] {"Menu: the " + c[0] + " answer was refused"}, StringSplitOptions.None).Length - 1, what + ": " + log);
                    }
                    Assert.AreEqual(2, f.loader.mapSkip);
                    Assert.AreEqual("kept", f.loader.news);
                    Assert.IsFalse(f.loader.popup.enabled, "no version message");
                }
                finally
                {
                    Object.DestroyImmediate(holder);
                }
            }
        }

        [Test]
        public void AnAnnouncementOpensOncePerDevice()
        {
            string log = Path.Combine(Path.GetTempPath(), "vektu-opened-" + Guid.NewGuid().ToString("N") + ".txt");
            Environment.SetEnvironmentVariable("VEKTU_OPEN_URL_LOG", log);
            try
            {
                using (var f = new AccountFixture())
                {
                    var holder = new GameObject("Menu");
                    try
                    {
                        LoaderGui menu = holder.AddComponent<LoaderGui>();
                        menu.OnStartupAnswer("announcement", "No announcement.");
                        menu.OnStartupAnswer("announcement", "https://127.0.0.1/news");
                        menu.OnStartupAnswer("announcement", "https://127.0.0.1/news");
                        menu.OnStartupAnswer("announcement", "https://127.0.0.1/later");
                        Assert.AreEqual("https://127.0.0.1/news\nhttps://127.0.0.1/later\n", File.ReadAllText(log));
                    }
                    finally
                    {
                        Object.DestroyImmediate(holder);
                    }
                }
            }
            finally
            {
                Environment.SetEnvironmentVariable("VEKTU_OPEN_URL_LOG", null);
                File.Delete(log);
            }
        }

        // Four records of this platform and one of another: the list is kept, and the next
        // start of the menu lists the kept maps before the service answers again.
        [Test]
        public void AListOfMoreThanThreeMapsIsKeptForTheNextStart()
        {
            string extra = "{base}maps/Dunes{platform};1;2;3;4\n{base}maps/Crater{platform};5;6;7;8\n{base}maps/Elsewhere;1;1;1;1";
            using (var f = new AccountFixture(extraMaps: extra))
            {
                var holder = new GameObject("Menu");
                try
                {
                    f.Serve(() => f.account.siteLoaded, "the site data");
                    f.Settle();
                    Assert.AreEqual(5, f.loader.maps.Count, "three of the fixture's and two more of this platform");
                    Assert.AreEqual(f.serviceBase + "maps/CraterPhonePlayer", f.loader.maps[4].mapName);
                    Assert.AreEqual(8, f.loader.maps[4].offlineStat);
                    string kept = PlayerPrefs.GetString(Account.MapListKey, "");
                    Assert.IsTrue(kept.Contains("DunesPhonePlayer;1;2;3;4"), kept);

                    f.loader.maps.Clear();
                    LoaderGui menu = holder.AddComponent<LoaderGui>();
                    menu.SendMessage("Start", SendMessageOptions.ReceiverExpected);
                    Assert.AreEqual(5, f.loader.maps.Count, "the kept list, read at once");
                    Assert.AreEqual(f.serviceBase + "maps/DunesPhonePlayer", f.loader.maps[3].mapName);
                    f.Settle();
                }
                finally
                {
                    Object.DestroyImmediate(holder);
                }
            }
        }
    }
}
