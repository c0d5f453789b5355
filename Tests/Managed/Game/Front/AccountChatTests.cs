using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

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
    }
}
