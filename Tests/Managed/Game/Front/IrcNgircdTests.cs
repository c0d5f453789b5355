using System;
using System.Threading;
using VektuTesting;
using VektuTests.GameFront;

namespace GameFrontTests
{
    // The client against Debian's ngircd on loopback, with the echo peer in #vektu.
    public class IrcNgircdTests
    {
        ChatClientFixture client;
        Irc irc;
        ChatRecorder chat;

        public IrcNgircdTests()
        {
            ChatClientFixture.RegisterScripts();
        }

        void Run(Action test)
        {
            int port = FrontProbe.StartChatServer();
            Assert.AreNotEqual(0, port, "ngircd started");
            client = new ChatClientFixture(port);
            irc = client.irc;
            chat = client.chat;
            try
            {
                test();
            }
            finally
            {
                client.Dispose();
                FrontProbe.StopChatServer();
            }
        }

        bool PumpUntil(Func<bool> done, int milliseconds = 10000)
        {
            return client.PumpUntil(done, milliseconds);
        }

        bool Received(string what)
        {
            return chat.events.Contains(what);
        }

        string Events()
        {
            return client.Events();
        }

        [Test]
        public void TheChatRunsAgainstNgircdWithTheEchoPeer()
        {
            Run(() => {
                Assert.IsTrue(FrontProbe.StartEchoPeer(), "the echo peer joined");
                FrontProbe.BeginConsole();
                irc.Start2();
                Assert.IsTrue(PumpUntil(() => chat.Count("connected") == 1), "welcomed: " + Events());
                irc.Login("secret-pw");
                irc.Join("vektu");
                irc.Join("vektu-eu");
                Assert.IsTrue(PumpUntil(() => Received("users vektu echo,vk_ada") || Received("users vektu vk_ada,echo")),
                              Events());
                Assert.IsTrue(PumpUntil(() => Received("users vektu-eu vk_ada")), Events());
                irc.SendIrcMessage("vektu", "hello from ada", false);
                Assert.IsTrue(PumpUntil(() => Received("message vektu echo echo: hello from ada")), Events());
                int own = chat.events.IndexOf("message vektu vk_ada hello from ada");
                Assert.IsTrue(own >= 0 && own < chat.events.IndexOf("message vektu echo echo: hello from ada"), Events());
                FrontProbe.StopEchoPeer();
                Assert.IsTrue(PumpUntil(() => Received("quit echo")), Events());
                Assert.IsTrue(FrontProbe.StartEchoPeer());
                Assert.IsTrue(PumpUntil(() => Received("join echo vektu")), Events());
                irc.Leave("vektu-eu");
                Assert.IsTrue(PumpUntil(() => Received("part vk_ada vektu-eu")), Events());
                Assert.AreEqual(0, chat.events.FindAll(e => e.StartsWith("private")).Count, "401 of the nick service ignored");
                string console = FrontProbe.EndConsole();
                Assert.IsTrue(console.Contains("Chat: connected as vk_ada"), console);
                Assert.IsTrue(console.Contains("Chat: #vektu ada: hello from ada"), console);
                Assert.IsTrue(console.Contains("Chat: #vektu echo: echo: hello from ada"), console);
                Assert.IsFalse(console.Contains("secret-pw"), console);
            });
        }

        [Test]
        public void DisposeDisconnectsAndANewStartRegistersAgain()
        {
            Run(() => {
                irc.Start2();
                Assert.IsTrue(PumpUntil(() => chat.Count("connected") == 1), Events());
                irc.Dispose();
                Assert.IsTrue(PumpUntil(() => chat.Count("disconnected") == 1), Events());
                Assert.IsFalse(irc.connected);
                // ngircd holds the nick for a moment after the QUIT: the new start asks again.
                irc.Start2();
                Assert.IsTrue(PumpUntil(() => chat.Count("connected") == 2), Events());
                Assert.AreEqual(1, chat.Count("disconnected"));
                Assert.IsTrue(irc.connected);
            });
        }
    }
}
