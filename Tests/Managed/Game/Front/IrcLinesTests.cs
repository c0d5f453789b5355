using System;
using System.Text;
using VektuTesting;

namespace GameFrontTests
{
    // The readers of server lines, as the client meets them from ngircd and from hostile servers.
    public class IrcLinesTests
    {
        const string Nick = "vk_ada";

        static string Describe(IrcEvent read)
        {
            if (read == null)
                return "none";
            string names = read.names == null ? "" : " [" + string.Join(",", read.names) + "]";
            return read.kind + " " + read.nick + " " + read.channel + " " + read.text + names;
        }

        static void Expect(string[,] cases, string nick)
        {
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 1], Describe(IrcLines.Read(cases[i, 0], nick)), cases[i, 0]);
        }

        [Test]
        public void ServerLinesGiveTheirEvents()
        {
            Expect(new[,] {
                {":irc.test 001 vk_ada :Welcome to the net vk_ada!vektu@127.0.0.1", "Connected   "},
                {"PING :irc.test", "Ping   irc.test"},
                {"ping :Token 2", "Ping   Token 2"},
                {":irc.test 353 vk_ada = #vektu :@op vk_ada +voiced @both@", "UserList  vektu  [op,vk_ada,+voiced,both]"},
                {":bob!b@host PRIVMSG vk_ada :hi there", "PrivateMessage bob  hi there"},
                {":bob!b@host PRIVMSG VK_Ada :case", "PrivateMessage bob  case"},
                {":bob!b@host PRIVMSG #vektu :hello: all", "ChannelMessage bob vektu hello: all"},
                {":bob!b@host PRIVMSG #vektu :", "ChannelMessage bob vektu "},
                {":bob!b@host PART #vektu :bye", "Part bob vektu "},
                {":bob!b@host PART #vektu-eu", "Part bob vektu-eu "},
                {":bob!b@host QUIT :Quit: gone", "Quit bob  "},
                {":bob!b@host JOIN :#vektu", "Join bob vektu "},
                {":bob!b@host JOIN #vektu-touch", "Join bob vektu-touch "},
                {":NickServ!s@services NOTICE vk_ada :Nick vk_ada is now registered", "NickRegistered   "},
                {":irc.test 401 vk_ada NickServ :No such nick or channel name", "none"},
                {":irc.test 433 * vk_ada :Nickname already in use", "NickInUse   "},
                {":irc.test 372 vk_ada :- PRIVMSG #vektu :not a message", "none"},
                {"", "none"},
                {":bob!b@host QUITTER", "none"},
            }, Nick);
        }

        [Test]
        public void APrivateMessageIsNotAlsoAChannelMessage()
        {
            IrcEvent read = IrcLines.Read(":bob!b@h PRIVMSG vk_ada :#vektu :x", Nick);
            Assert.AreEqual(IrcEventKind.PrivateMessage, read.kind);
            Assert.AreEqual("none", Describe(IrcLines.Read(":bob!b@h PRIVMSG vk_other :x", Nick)),
                            "a message to someone else is nothing");
        }

        // A nick with pattern characters matches only itself, and never throws.
        [Test]
        public void TheNickIsEscapedInItsPatterns()
        {
            Expect(new[,] {
                {":bob!b@h PRIVMSG vk_a.b :to me", "PrivateMessage bob  to me"},
                {":bob!b@h PRIVMSG vk_axb :not to me", "none"},
                {":NickServ!s@h NOTICE x :Nick vk_a.b is now registered", "NickRegistered   "},
                {":NickServ!s@h NOTICE x :Nick vk_aXb is now registered", "none"},
            }, "vk_a.b");
            Expect(new[,] {
                {":bob!b@h PRIVMSG [x(* :open", "PrivateMessage bob  open"},
                {":bob!b@h PRIVMSG #vektu :open", "ChannelMessage bob vektu open"},
            }, "[x(*");
            Expect(new[,] {{":bob!b@h PRIVMSG ada :trimmed", "PrivateMessage bob  trimmed"}}, "@ada@");
        }

        // Names and channels IRC does not allow give no event; texts lose CR and NUL.
        [Test]
        public void HostileLinesAreCheckedWhereTheyEnter()
        {
            Assert.AreEqual(IrcEventKind.Rejected, IrcLines.Read(":b\0b!b@h PRIVMSG #vektu :x", Nick).kind);
            Assert.AreEqual(IrcEventKind.Rejected, IrcLines.Read(":bob!b@h JOIN #vek\rtu", Nick).kind);
            Assert.AreEqual(IrcEventKind.Rejected, IrcLines.Read(":bob!b@h PART #a,b", Nick).kind);
            Assert.AreEqual(IrcEventKind.Rejected, IrcLines.Read(":s 353 vk_ada = #vektu :ok b\0d", Nick).kind);
            Expect(new[,] {
                {":bob!b@h PRIVMSG #vektu :a\rQUIT\0b", "ChannelMessage bob vektu aQUITb"},
                {"PING :x\r\0y", "Ping   xy"},
                {":bob!b@h PRIVMSG #vektu :\uFFFD", "ChannelMessage bob vektu \uFFFD"},
            }, Nick);
            Assert.AreEqual("none", Describe(IrcLines.Read(null, Nick)));
            Assert.AreEqual(IrcEventKind.ChannelMessage, IrcLines.Read(":bob!b@h PRIVMSG #vektu :x", null).kind);
        }

        static string Sent(byte[] line)
        {
            return Encoding.UTF8.GetString(line);
        }

        [Test]
        public void OutgoingLinesCarryNoFurtherCommand()
        {
            Assert.AreEqual("PRIVMSG #vektu :hiQUIT\r\n", Sent(IrcLines.Encode("PRIVMSG #vektu :", "hi\r\nQUIT\0")));
            Assert.AreEqual("JOIN #aQUIT\r\n", Sent(IrcLines.Encode("JOIN #a\nQUIT", "")));
            Assert.AreEqual("PRIVMSG #vektu :ü\r\n", Sent(IrcLines.Encode("PRIVMSG #vektu :", "ü")));
        }

        // The cut keeps whole characters and the line end.
        [Test]
        public void ALongLineIsCutAt510BytesOnACharacterBoundary()
        {
            string prefix = "PRIVMSG #vektu :";
            foreach (int pad in new[] {0, 1, 2})
            {
                byte[] line = IrcLines.Encode(prefix, new string('a', pad) + new string('ü', 400));
                Assert.IsTrue(line.Length <= IrcLines.MaxLineBytes + 2, "length " + line.Length);
                Assert.IsTrue(line.Length >= IrcLines.MaxLineBytes + 1, "cut at most one byte short, got " + line.Length);
                string text = Sent(line);
                Assert.IsTrue(text.EndsWith("ü\r\n") || text.EndsWith("a\r\n"), "whole characters");
                Assert.AreEqual(-1, text.IndexOf('\uFFFD'));
            }
            Assert.AreEqual(IrcLines.MaxLineBytes + 2, IrcLines.Encode(new string('J', 600), "text").Length);
        }
    }
}
