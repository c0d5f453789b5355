using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;

namespace GameFrontTests
{
    // The chat tabs the chat client's events fill, and the account's frame.
    public class AccountChatTests
    {
        public AccountChatTests()
        {
            AccountFixture.RegisterScripts();
        }

        static Account.Channel Open(Account account, string name)
        {
            account.JoinChannel(name);
            return account.channels[account.selectedChannel];
        }

        [Test]
        public void MessagesKeepTheLastThousandCharacters()
        {
            using (var f = new AccountFixture())
            {
                Account.Channel channel = Open(f.account, "vektu");
                f.account.OnIrcMessage("vektu", "vk_bob", "hi");
                Assert.AreEqual("bob: hi\r\n", channel.text);
                Assert.AreEqual(1, channel.unread);
                for (int i = 0; i < 200; ++i)
                    f.account.OnIrcMessage("vektu", "guest", "line " + i);
                Assert.AreEqual(Account.MaxChannelText, channel.text.Length);
                Assert.IsTrue(channel.text.EndsWith("guest: line 199\r\n"), channel.text);
            }
        }

        [Test]
        public void UsersJoinLeaveAndQuit()
        {
            using (var f = new AccountFixture())
            {
                f.loader.playerName = "ada";
                Account.Channel main = Open(f.account, "vektu");
                Account.Channel second = Open(f.account, "vektu-eu");
                Assert.AreEqual(1, f.account.selectedChannel);
                f.account.JoinChannel("vektu");
                Assert.AreEqual(0, f.account.selectedChannel, "an open channel is selected, not opened again");
                f.account.OnUserListReceved("vektu", new[] {"vk_bob", "guest"});
                f.account.OnUserListReceved("vektu", new[] {"vk_bob"});
                Assert.AreSequenceEqual(new[] {"vk_bob", "guest", "vk_bob"}, main.users, "a list received twice lists twice");
                f.account.OnIrcUserJoined("vk_ada", "vektu");
                f.account.OnIrcUserLeaved("vk_ada", "vektu");
                f.account.OnIrcUserJoined("vk_carl", "vektu-eu");
                Assert.AreEqual(3, main.users.Count, "the player's own join and part change nothing");
                Assert.IsTrue(f.account.userOnline("carl") && !f.account.userOnline("ada"));
                string log = LoaderFixture.Console(() =>
                {
                    f.account.OnIrcUserLeaved("nobody", "vektu");
                    f.account.OnIrcUserQuit("nobody");
                    f.account.OnIrcMessage("elsewhere", "vk_bob", "hi");
                    f.account.OnIrcUserJoined("vk_bob", "elsewhere");
                    f.account.OnUserListReceved("elsewhere", new[] {"x"});
                });
                Assert.AreEqual(5, log.Split(new[] {"Account: "}, System.StringSplitOptions.None).Length - 1,
                    "one warning each, nothing thrown: " + log);
                f.account.OnIrcUserQuit("vk_bob");
                Assert.AreSequenceEqual(new[] {"guest"}, main.users, "a quit leaves every channel");
                Assert.AreSequenceEqual(new[] {"vk_carl"}, second.users);
                f.account.ircConnectTime = 5;
                f.account.OnIrcDisconnected();
                Assert.AreEqual(0, f.account.channels.Count);
                Assert.AreEqual(float.MaxValue, f.account.ircConnectTime);
            }
        }

        [Test]
        public void TheConnectionJoinsThePlayersChannels()
        {
            foreach (bool touch in new[] {false, true})
            {
                using (var f = new AccountFixture(touch))
                {
                    f.loader.playerName = "ada";
                    f.loader.channelCode = "eu";
                    f.account.OnIrcConnected();
                    Assert.AreNotEqual(float.MaxValue, f.account.ircConnectTime, "the connection time is set at once");
                    Assert.AreEqual(0, f.account.channels.Count, "the channels are joined a second later");
                    f.Serve(() => f.account.channels.Count > 0, "the joins");
                    var names = new List<string>();
                    foreach (Account.Channel channel in f.account.channels)
                        names.Add(channel.name);
                    string[] expected = touch ? new[] {"vektu", "vektu-eu", "vektu-touch", "ada"} : new[] {"vektu", "vektu-eu", "ada"};
                    Assert.AreSequenceEqual(expected, names, touch ? "touch" : "desktop");
                    Assert.AreEqual("vektu-eu", f.account.channelInput);
                    Assert.AreEqual("ada", f.account.currentChannel.name);
                    Assert.AreEqual(0, f.account.selectedChannel);
                    Assert.IsFalse(f.account.CanLeave("ada") || f.account.CanLeave("vektu"));
                    Assert.IsTrue(f.account.CanLeave("vektu-eu"));
                }
            }
        }

        [Test]
        public void TheFrameClosesTheWindowAndReadsTheSelectedTab()
        {
            using (var f = new AccountFixture())
            {
                Account.Channel main = Open(f.account, "vektu");
                Account.Channel second = Open(f.account, "vektu-eu");
                main.unread = 3;
                second.unread = 2;
                f.account.selectedChannel = 0;
                var cases = new object[][]
                {
                    // logged in, key, stays open
                    new object[] {true, KeyCode.None, true}, new object[] {true, KeyCode.Escape, false},
                    new object[] {false, KeyCode.None, false},
                };
                foreach (object[] c in cases)
                {
                    f.account.loggedIn = (bool)c[0];
                    f.account.enabled = true;
                    try
                    {
                        // Made on first use: the frame reads the keys.
                        FrontProbe.SetKey((int)KeyCode.Escape, (KeyCode)c[1] == KeyCode.Escape);
                        f.account.Update();
                    }
                    finally
                    {
                        FrontProbe.ReleaseKeys();
                    }
                    Assert.AreEqual((bool)c[2], f.account.enabled, c[0] + ", " + c[1]);
                }
                Assert.AreEqual(0, main.unread, "the selected tab is read");
                Assert.AreEqual(2, second.unread);
            }
        }

        [Test]
        public void ALineSentToAnEmptyChannelGetsAHint()
        {
            using (var f = new AccountFixture())
            {
                f.loader.playerName = "ada";
                Account.Channel channel = Open(f.account, "vektu-eu");
                f.account.chatInput = "anyone?";
                f.account.SendChat();
                Assert.AreEqual("", f.account.chatInput);
                Assert.AreEqual(1, f.account.timer.Count, "a hint is queued while nobody else is there");
                var clock = System.Diagnostics.Stopwatch.StartNew();
                while (f.account.timer.Count > 0 && clock.ElapsedMilliseconds < 5000)
                    f.account.timer.Update();
                Assert.IsTrue(channel.text.Length > 0, "the hint is shown in the channel");
                channel.users.AddRange(new[] {"vk_ada", "vk_bob"});
                f.account.chatInput = "hi bob";
                f.account.SendChat();
                Assert.AreEqual(0, f.account.timer.Count, "no hint with someone there");
            }
        }
    }
}
