using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;

namespace GameFrontTests
{
    // The account against the game's web service on its shipped fixtures: the start-up sequence,
    // logging in and registering, profiles, friends and codes. The password reaches no log line.
    public class AccountRequestsTests
    {
        const string Password = "ada-secret-1";

        public AccountRequestsTests()
        {
            AccountFixture.RegisterScripts();
        }

        static void LogIn(AccountFixture f, string name, string password)
        {
            f.Serve(() => f.account.siteLoaded, "the site data");
            f.loader.playerName = name;
            f.loader.playerPassword = password;
            f.account.LoginAccount();
            f.Settle();
        }

        [Test]
        public void StartUpReadsTheSiteDataAndWhatFollows()
        {
            using (var f = new AccountFixture())
            {
                string log = LoaderFixture.Console(() =>
                {
                    f.Serve(() => f.account.siteLoaded, "the site data");
                    f.Settle();
                });
                Assert.AreEqual(f.serviceBase + "account/", f.account.siteUrl);
                Assert.IsTrue(log.Contains("Account: site loaded from " + f.serviceBase + "account/"), log);
                Assert.IsFalse(f.account.enabled, "the window stays closed");
                Assert.AreEqual("eu", f.loader.channelCode);
                Assert.AreEqual("127.0.0.1", f.loader.myIp);
                Assert.AreEqual(3, f.loader.maps.Count, "the fixture's three maps of this platform");
                Assert.AreEqual(f.serviceBase + "maps/HarbourPhonePlayer", f.loader.maps[0].mapName);
                Assert.AreEqual(12, f.loader.maps[0].teamDeathMatchStat);
                Assert.IsFalse(PlayerPrefs.HasKey(Account.MapListKey), "a list of 3 maps or fewer is not kept");
                Assert.IsTrue(f.loader.scoreBoards.Length > 0, "the score boards are listed");
                Assert.IsFalse(f.account.loggedIn, "no automatic login was asked for");
            }
        }

        [Test]
        public void LoginGoodAndBad()
        {
            using (var f = new AccountFixture())
            {
                string log = LoaderFixture.Console(() => LogIn(f, "ada", "wrong-password"));
                Assert.IsFalse(f.account.loggedIn);
                Assert.IsTrue(log.Contains("Account: login refused: Wrong name or password."), log);
                Assert.IsTrue(f.loader.popup.enabled && f.loader.popup.text.Contains("Wrong name or password."), "the answer is shown");
                f.loader.popup.enabled = false;

                log = LoaderFixture.Console(() => LogIn(f, "ada", Password));
                Assert.IsTrue(f.account.loggedIn);
                Assert.IsTrue(f.loader.requestNumber > 0, "the session number is kept");
                Assert.IsTrue(log.Contains("Account: logged in as \"ada\""), log);
                Assert.IsTrue(log.Contains("Account: profile \"ada\" rank 6, 1 friends"), log);
                Assert.AreEqual("ada", f.account.ownProfile.name);
                Assert.AreSequenceEqual(new[] {"bob"}, f.account.ownProfile.friends);
                Assert.AreEqual("ada", f.account.findInput);
                Assert.AreEqual(0, f.account.page, "the window opens on the chat page");
                Assert.IsFalse(log.Contains(Password), "the password is never logged");
            }
        }

        [Test]
        public void AutomaticLoginNeedsALongEnoughPassword()
        {
            var cases = new object[][] {new object[] {Password, true}, new object[] {"ada-1", false}};
            foreach (object[] c in cases)
            {
                using (var f = new AccountFixture(false, loader =>
                {
                    loader.playerName = "ada";
                    loader.playerPassword = (string)c[0];
                    loader.AutoLogin = true;
                }))
                {
                    f.Serve(() => f.account.siteLoaded, "the site data");
                    f.Settle();
                    Assert.AreEqual((bool)c[1], f.account.loggedIn, "password " + c[0]);
                }
            }
        }

        [Test]
        public void RegistrationShowsTheServicesAnswer()
        {
            using (var f = new AccountFixture())
            {
                f.Serve(() => f.account.siteLoaded, "the site data");
                var cases = new[] {new[] {"carol", "carol-secret-3", "Registered."}, new[] {"ada", "whatever-1", "The name is taken."}};
                foreach (string[] c in cases)
                {
                    f.loader.playerName = c[0];
                    f.loader.playerPassword = c[1];
                    f.account.loginRequest = f.account.Register();
                    f.Settle();
                    Assert.AreEqual(c[2], f.loader.popup.text, c[0]);
                }
                LogIn(f, "carol", "carol-secret-3");
                Assert.IsTrue(f.account.loggedIn, "the new account logs in");
            }
        }

        [Test]
        public void FriendsAndCodesReachTheService()
        {
            using (var f = new AccountFixture())
            {
                LogIn(f, "ada", Password);
                f.account.DownloadInfo("bob");
                f.Settle();
                Assert.AreEqual("bob", f.account.shownProfile.name);
                Assert.AreEqual("ada", f.account.ownProfile.name, "another's profile leaves the own one");
                f.account.ownProfile.friends.Add("carl");
                string log = LoaderFixture.Console(() =>
                {
                    f.account.UpdateFriends();
                    f.Settle();
                });
                Assert.IsFalse(log.Contains("friends update answered"), "the service answers nothing: " + log);
                f.account.codeInput = "AB12";
                f.account.SendCode();
                f.Settle();
                Assert.AreSequenceEqual(new[] {"bob", "carl"}, f.account.ownProfile.friends, "the code reloads the own profile, friends kept");
                Assert.AreEqual("ada", f.account.shownProfile.name);
            }
        }

        [Test]
        public void AnUnknownProfileLeavesTheShownOne()
        {
            using (var f = new AccountFixture())
            {
                LogIn(f, "ada", Password);
                f.account.DownloadInfo("nobody-here");
                f.Settle();
                Assert.AreEqual("ada", f.account.shownProfile.name);
            }
        }

        // Logged in, the account starts its chat client, which on ngircd joins the main, regional
        // and own channels and fills their user lists; a line sent shows in the channel's log.
        [Test]
        public void TheLoginConnectsTheChat()
        {
            int port = FrontProbe.StartChatServer();
            Assert.AreNotEqual(0, port, "ngircd runs");
            try
            {
                using (var f = new AccountFixture())
                {
                    Irc irc = f.loaderFixture.holder.AddComponent<Irc>();
                    irc.server = "127.0.0.1";
                    irc.port = port;
                    irc.account = f.account;
                    f.account.irc = irc;
                    try
                    {
                        string log = LoaderFixture.Console(() =>
                        {
                            LogIn(f, "ada", Password);
                            f.Serve(() =>
                            {
                                irc.Update();
                                return f.account.channels.Count == 3 && f.account.channels.TrueForAll(c => c.users.Count > 0);
                            }, "the channels and their users");
                        });
                        var names = f.account.channels.ConvertAll(c => c.name);
                        Assert.AreSequenceEqual(new[] {"vektu", "vektu-eu", "ada"}, names);
                        Assert.IsTrue(f.account.channels[0].users.Contains("vk_ada"), "the own nick is listed by the server");
                        f.account.selectedChannel = 1;
                        f.account.chatInput = "hello";
                        f.account.SendChat();
                        f.Serve(() =>
                        {
                            irc.Update();
                            return f.account.channels[1].text.Contains("ada: hello");
                        }, "the own line");
                        Assert.IsFalse(log.Contains(Password), "the identification is masked: " + log);
                    }
                    finally
                    {
                        irc.Dispose();
                    }
                }
            }
            finally
            {
                FrontProbe.StopChatServer();
            }
        }
    }
}
