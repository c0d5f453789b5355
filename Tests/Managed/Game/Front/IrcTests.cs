using System;
using System.Collections.Generic;
using System.Text;
using System.Threading;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;

namespace GameFrontTests
{
    // The chat events as the account would receive them, one text each.
    sealed class ChatRecorder : IChatEvents
    {
        public readonly List<string> events = new List<string>();

        public void OnIrcConnected() { events.Add("connected"); }
        public void OnIrcDisconnected() { events.Add("disconnected"); }
        public void OnIrcMessage(string channel, string nick, string text) { events.Add("message " + channel + " " + nick + " " + text); }
        public void OnIrcPrivateMessage(string nick, string text) { events.Add("private " + nick + " " + text); }
        public void OnUserListReceved(string channel, string[] names) { events.Add("users " + channel + " " + string.Join(",", names)); }
        public void OnIrcUserLeaved(string nick, string channel) { events.Add("part " + nick + " " + channel); }
        public void OnIrcUserQuit(string nick) { events.Add("quit " + nick); }
        public void OnIrcUserJoined(string nick, string channel) { events.Add("join " + nick + " " + channel); }
        public void OnNickRegistered() { events.Add("registered"); }

        public int Count(string what)
        {
            return events.FindAll(e => e == what).Count;
        }
    }

    // The client against a scripted server on loopback.
    public class IrcTests
    {
        const string Welcome = ":irc.test 001 vk_ada :Welcome vk_ada\r\n";
        FakeIrcServer server;
        ChatClientFixture client;
        Irc irc;
        ChatRecorder chat;

        public IrcTests()
        {
            ChatClientFixture.RegisterScripts();
        }

        void Run(Action test)
        {
            server = new FakeIrcServer();
            client = new ChatClientFixture(server.Port);
            irc = client.irc;
            chat = client.chat;
            try
            {
                test();
            }
            finally
            {
                client.Dispose();
                server.Dispose();
            }
        }

        bool PumpUntil(Func<bool> done, int milliseconds = 5000)
        {
            return client.PumpUntil(done, milliseconds);
        }

        void Pump(int milliseconds)
        {
            PumpUntil(() => false, milliseconds);
        }

        void Connect()
        {
            irc.Start2();
            Assert.IsTrue(server.WaitFor(l => l.StartsWith("USER ")), "registered");
            server.Send(Welcome);
            Assert.IsTrue(PumpUntil(() => chat.Count("connected") == 1), "the connected action");
        }

        static void Contains(string expected, string text)
        {
            Assert.IsTrue(text.Contains(expected), "\"" + expected + "\" in:\n" + text);
        }

        string Events()
        {
            return client.Events();
        }

        [Test]
        public void StartRegistersAndTheWelcomeConnectsOnce()
        {
            Run(() => {
                FrontProbe.BeginConsole();
                Assert.IsFalse(irc.enabled, "asleep until started");
                Connect();
                Assert.IsTrue(irc.enabled);
                string[] sent = server.Received;
                Assert.AreEqual("NICK vk_ada", sent[0]);
                Assert.AreEqual("USER vektu 0 * :Vektu player", sent[1]);
                server.Send(Welcome + ":s 353 vk_ada = #vektu :@op vk_ada\r\n");
                Assert.IsTrue(PumpUntil(() => chat.events.Count == 2));
                Pump(50);
                Assert.AreEqual("connected|users vektu op,vk_ada", Events());
                Assert.IsTrue(irc.connected);
                Contains("Chat: connected as vk_ada", FrontProbe.EndConsole());
            });
        }

        [Test]
        public void APingIsAnsweredWhileTheFullQueueWaits()
        {
            Run(() => {
                Connect();
                FrontProbe.BeginConsole();
                var flood = new StringBuilder();
                for (int i = 0; i < Irc.MaxQueuedActions + 50; ++i)
                    flood.Append(":bob!b@h PRIVMSG #vektu :line ").Append(i).Append("\r\n");
                flood.Append("PING :still-here\r\n");
                server.Send(flood.ToString());
                Assert.IsTrue(server.WaitFor(l => l == "PONG :still-here", 20000), "answered without a frame");
                Assert.AreEqual(Irc.MaxQueuedActions, irc.QueuedActions, "the newest are dropped");
                irc.Update();
                Assert.AreEqual(Irc.MaxQueuedActions - 1, irc.QueuedActions, "one action per frame");
                Assert.AreEqual("message vektu bob line 0", chat.events[chat.events.Count - 1]);
                string console = FrontProbe.EndConsole();
                Contains("chat events wait; the newest are dropped", console);
                Assert.AreEqual(console.IndexOf("the newest are dropped"), console.LastIndexOf("the newest are dropped"),
                                "one warning");
            });
        }

        [Test]
        public void LinesSplitOverReadsOrTooLongAreFramedRight()
        {
            Run(() => {
                Connect();
                FrontProbe.BeginConsole();
                foreach (byte b in Encoding.UTF8.GetBytes(":bob!b@h PRIVMSG #vektu :h\u00e9llo\r\n"))
                {
                    server.SendBytes(new[] {b});
                    Thread.Sleep(1);
                }
                server.Send(new string('x', IrcLineReader.MaxLineBytes + 100) + "\r\n" + new string('y', 9000) + "\n");
                server.SendBytes(new byte[] {(byte)':', (byte)'c', (byte)' ', (byte)'P', (byte)'R', (byte)'I', (byte)'V',
                                             (byte)'M', (byte)'S', (byte)'G', (byte)' ', (byte)'#', (byte)'v', (byte)' ',
                                             (byte)':', 0xFF, (byte)'a', (byte)'\r', (byte)'b', (byte)'\r', (byte)'\n'});
                Assert.IsTrue(PumpUntil(() => chat.events.Count == 3));
                Assert.AreEqual("message vektu bob h\u00e9llo", chat.events[1]);
                Assert.AreEqual("message v c \uFFFDab", chat.events[2], "invalid UTF-8 and a lone CR");
                string console = FrontProbe.EndConsole();
                Contains("Chat: #vektu bob: h\u00e9llo", console);
                int first = console.IndexOf("bytes was dropped");
                Assert.IsTrue(first >= 0 && first == console.LastIndexOf("bytes was dropped"), "one warning: " + console);
            });
        }

        [Test]
        public void TheOwnLineIsShownThroughTheQueueAndSentClean()
        {
            Run(() => {
                irc.SendIrcMessage("vektu", "too early", false);
                Connect();
                server.Send(":bob!b@h PRIVMSG #vektu :first\r\n:bob!b@h PRIVMSG vk_ada :secret\r\n");
                Assert.IsTrue(server.WaitFor(l => l == "USER vektu 0 * :Vektu player"));
                Thread.Sleep(200);
                irc.SendIrcMessage("vektu\r\nQUIT", "hi\r\nQUIT :x", false);
                irc.SendIrcMessage("bob", "psst", true);
                Assert.IsTrue(PumpUntil(() => chat.events.Count == 5));
                Assert.AreEqual("connected|message vektu bob first|private bob secret|" +
                                "message vektuQUIT vk_ada hiQUIT :x|message bob vk_ada psst", Events());
                Assert.IsTrue(server.WaitFor(l => l == "PRIVMSG bob :psst"));
                string[] sent = server.Received;
                Assert.IsTrue(Array.IndexOf(sent, "PRIVMSG #vektuQUIT :hiQUIT :x") >= 0, string.Join("\n", sent));
                Assert.AreEqual(-1, Array.IndexOf(sent, "QUIT"));
                Assert.AreEqual(-1, Array.FindIndex(sent, l => l.Contains("too early")), "nothing before the writer");
            });
        }

        [Test]
        public void TheNickServicePasswordIsNeverLogged()
        {
            Run(() => {
                irc.logTraffic = true;
                Connect();
                FrontProbe.BeginConsole();
                irc.Login("hunter2");
                irc.Register("hunter3", "ada@example.test");
                irc.PassCode("c0de");
                Assert.IsTrue(server.WaitFor(l => l.StartsWith("PRIVMSG NickServ :CONFIRM")));
                irc.Update();
                string console = FrontProbe.EndConsole();
                Assert.AreEqual(-1, console.IndexOf("hunter"), console);
                Contains("PRIVMSG NickServ :IDENTIFY ****", console);
                string[] sent = server.Received;
                Assert.IsTrue(Array.IndexOf(sent, "PRIVMSG NickServ :IDENTIFY hunter2") >= 0);
                Assert.IsTrue(Array.IndexOf(sent, "PRIVMSG NickServ :REGISTER hunter3 ada@example.test") >= 0);
                Assert.IsTrue(Array.IndexOf(sent, "PRIVMSG NickServ :CONFIRM c0de") >= 0);
            });
        }

        [Test]
        public void ABrokenConnectionDisconnectsAndANewStartRegistersAgain()
        {
            Run(() => {
                Connect();
                FrontProbe.BeginConsole();
                server.Drop();
                Assert.IsTrue(PumpUntil(() => chat.Count("disconnected") == 1));
                Assert.IsFalse(irc.connected);
                Assert.IsFalse(irc.readerRunning);
                Contains("Chat: disconnected (", FrontProbe.EndConsole());
                irc.Start2();
                Assert.IsTrue(PumpUntil(() => Array.FindAll(server.Received, l => l.StartsWith("NICK ")).Length == 2),
                              "registers again");
                server.Send(Welcome);
                Assert.IsTrue(PumpUntil(() => chat.Count("connected") == 2), "connected again");
                irc.Dispose();
                Assert.IsTrue(PumpUntil(() => chat.Count("disconnected") == 2), "Dispose ends the reader");
                Assert.IsFalse(irc.readerRunning);
            });
        }

        [Test]
        public void ANewStartReplacesTheConnectionAndTheOldEndChangesNothing()
        {
            Run(() => {
                Connect();
                FrontProbe.BeginConsole();
                irc.Start2();
                Assert.IsTrue(PumpUntil(() => Array.FindAll(server.Received, l => l.StartsWith("USER ")).Length == 2));
                server.Send(Welcome);
                Assert.IsTrue(PumpUntil(() => chat.Count("connected") == 2));
                Pump(200);
                Assert.AreEqual(0, chat.Count("disconnected"), Events());
                Assert.IsTrue(irc.connected);
                Assert.IsTrue(irc.readerRunning);
                Contains("Chat: an earlier connection ended", FrontProbe.EndConsole());
            });
        }

        [Test]
        public void ANickStillHeldIsAskedAgainUntilTheWelcome()
        {
            Run(() => {
                irc.Start2();
                Assert.IsTrue(server.WaitFor(l => l.StartsWith("USER ")));
                server.Send(":irc.test 433 * vk_ada :Nickname already in use\r\n");
                Assert.IsTrue(PumpUntil(() => Array.FindAll(server.Received, l => l == "NICK vk_ada").Length == 2),
                              "asked again");
                server.Send(Welcome + ":irc.test 433 vk_ada vk_ada :Nickname already in use\r\n");
                Assert.IsTrue(PumpUntil(() => chat.Count("connected") == 1));
                Thread.Sleep(1300);
                Assert.AreEqual(2, Array.FindAll(server.Received, l => l == "NICK vk_ada").Length, "not after the welcome");
            });
        }

        [Test]
        public void AServerSilentAfterConnectingIsLeft()
        {
            Run(() => {
                irc.welcomeTimeoutMs = 300;
                irc.Start2();
                Assert.IsTrue(PumpUntil(() => chat.Count("disconnected") == 1), "left without a welcome");
                Assert.AreEqual(0, chat.Count("connected"));
            });
        }

        [Test]
        public void AConnectionRefusedIsADisconnect()
        {
            Run(() => {
                server.Dispose();
                irc.Start2();
                Assert.IsTrue(PumpUntil(() => chat.Count("disconnected") == 1));
                Assert.IsFalse(irc.readerRunning);
            });
        }
    }
}
