using System;
using System.Diagnostics;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;

namespace GameFrontTests
{
    // The account window's chat page fed by the chat client: logged in as "ada" against the web
    // service, the client on Debian's ngircd on loopback with the echo peer in #vektu, and the
    // page drawn and pressed through the GUI manager by the texts it shows.
    public class ChatPageTests
    {
        const int ScreenWidth = 800, ScreenHeight = 600;

        AccountFixture f;
        Irc irc;

        public ChatPageTests()
        {
            AccountFixture.RegisterScripts();
            FrontProbe.RegisterRuntimeScript(typeof(GUISkin));
        }

        void Run(Action test)
        {
            int port = FrontProbe.StartChatServer();
            Assert.AreNotEqual(0, port, "ngircd started");
            FrontProbe.UseScreen(ScreenWidth, ScreenHeight);
            FrontProbe.UseGUI();
            // The account's frame reads the keys: the input manager is made on first use.
            FrontProbe.SetKey((int)KeyCode.Escape, false);
            try
            {
                Assert.IsTrue(FrontProbe.StartEchoPeer(), "the echo peer joined");
                using (f = new AccountFixture())
                {
                    f.loader.skin = AccountFixture.FixedSkin(60, 20);
                    irc = f.loaderFixture.holder.AddComponent<Irc>();
                    irc.server = "127.0.0.1";
                    irc.port = port;
                    irc.account = f.account;
                    f.account.irc = irc;
                    try
                    {
                        test();
                    }
                    finally
                    {
                        irc.Dispose();
                    }
                }
            }
            finally
            {
                FrontProbe.StopEchoPeer();
                FrontProbe.StopChatServer();
            }
        }

        // Frames of the web requests, the timers, the client's queue and the account until the
        // condition holds.
        void Pump(Func<bool> done, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!done())
            {
                if (clock.ElapsedMilliseconds > 15000)
                    Assert.Fail("Timed out waiting for " + what + "; channels: " + Describe());
                FrontProbe.PumpWeb(2);
                f.loader.timer.Update();
                f.loader.previewTimer.Update();
                f.account.timer.Update();
                irc.Update();
            }
        }

        string Describe()
        {
            var parts = new System.Collections.Generic.List<string>();
            foreach (Account.Channel channel in f.account.channels)
                parts.Add(channel.name + " [" + string.Join(",", channel.users.ToArray()) + "] " + channel.text.Replace("\r\n", " / "));
            return string.Join("; ", parts.ToArray());
        }

        Account.Channel Channel(string name)
        {
            return f.account.channels.Find(c => c.name == name);
        }

        static void Tap(string text)
        {
            Assert.IsTrue(FrontProbe.TapControl(text, false), "\"" + text + "\" is shown");
        }

        void LogIn()
        {
            f.Serve(() => f.account.siteLoaded, "the site data");
            f.loader.playerName = "ada";
            f.loader.playerPassword = "ada-secret-1";
            f.account.LoginAccount();
            Pump(() => f.account.loggedIn, "the login");
            Pump(() => Channel("vektu") != null && Channel("vektu").users.Contains("echo"), "#vektu with the echo peer");
            f.account.page = 0;
            f.account.enabled = true;
            f.account.selectedChannel = f.account.channels.IndexOf(Channel("vektu"));
        }

        [Test]
        public void ThePageShowsTheClientsChannelsUsersAndLines()
        {
            Run(() => {
                LogIn();
                FrontProbe.BeginConsole();
                string console = "";
                try
                {
                    foreach (Account.Channel channel in f.account.channels)
                        Assert.IsTrue(FrontProbe.ControlShown(channel.name + "(" + channel.unread + ")"), "the tab of " + channel.name);
                    Assert.IsTrue(FrontProbe.ControlShown("echo") && FrontProbe.ControlShown("ada"), "the users, nicks trimmed");
                    Assert.IsTrue(FrontProbe.ControlShown("Say something"), "the chat field's first text");

                    f.account.chatInput = "hello from ada";
                    Tap("Send");
                    Assert.AreEqual("", f.account.chatInput, "the field is emptied once sent");
                    Account.Channel main = Channel("vektu");
                    Pump(() => main.text.Contains("echo: echo: hello from ada"), "the echo");
                    int own = main.text.IndexOf("ada: hello from ada", StringComparison.Ordinal);
                    Assert.IsTrue(own >= 0 && own < main.text.IndexOf("echo: echo:", StringComparison.Ordinal), main.text);
                    Assert.IsTrue(FrontProbe.ControlShown(main.text.Trim()), "the page shows the channel's lines");

                    // A line of a channel not selected counts as unread on its tab.
                    Account.Channel playersOwn = Channel("ada");
                    Tap(playersOwn.name + "(" + playersOwn.unread + ")");
                    Assert.AreEqual(f.account.channels.IndexOf(playersOwn), f.account.selectedChannel, "the tab selects its channel");
                    f.account.Update();
                    int unread = main.unread;
                    irc.SendIrcMessage("vektu", "second line", false);
                    Pump(() => main.text.Contains("echo: echo: second line"), "the second echo");
                    Assert.AreEqual(unread + 2, main.unread, "the own line and the echo");
                    Assert.IsTrue(FrontProbe.ControlShown("vektu(" + main.unread + ")"), "the tab counts them");
                }
                finally
                {
                    console = FrontProbe.EndConsole();
                }
                Assert.IsTrue(console.Contains("Chat: #vektu ada: hello from ada"), console);
                Assert.IsTrue(console.Contains("Chat: #vektu echo: echo: hello from ada"), console);
                Assert.IsFalse(console.Contains("ada-secret-1"), "the password is never logged");
            });
        }

        [Test]
        public void APeerLeavingAndTheConnectionsEndChangeThePage()
        {
            Run(() => {
                LogIn();
                Assert.IsTrue(FrontProbe.ControlShown("echo"));
                FrontProbe.StopEchoPeer();
                Pump(() => !Channel("vektu").users.Contains("echo"), "the echo peer's quit");
                Assert.IsFalse(FrontProbe.ControlShown("echo"), "a user who quit has no button");

                irc.Dispose();
                Pump(() => f.account.channels.Count == 0, "the disconnect");
                Assert.IsTrue(FrontProbe.ControlShown("Not connected"), "the status without channels");
                Assert.IsFalse(FrontProbe.ControlShown("Send"), "no chat row without channels");
                Tap("Connect");
                Pump(() => Channel("vektu") != null && Channel("vektu").users.Contains("vk_ada"), "the joins after connecting again");
                Assert.IsTrue(FrontProbe.ControlShown("Send"));
            });
        }
    }
}
