using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The match chat: timed lines, the two codes that are never sent, the touch filter and the
    // guard's rules for a received line.
    public class GameChatTests
    {
        [Test]
        public void LinesLeaveFifteenSecondsLaterInTheOrderTheyCame()
        {
            using (var match = new MatchFixture())
            {
                int now = 0;
                match.game.timer = new ferk.Timer(() => now);
                match.game.chatOutput = match.Make("Chat").AddComponent<GUIText>();
                foreach (string line in new[] {"ana: one", "bo: two", "ana: three"})
                {
                    match.game.Chat(line);
                    now += 1000;
                    match.game.timer.Update();
                }
                Assert.AreEqual("\r\nana: one\r\nbo: two\r\nana: three", match.game.chatOutput.text);
                now = 15000;
                match.game.timer.Update();
                Assert.AreEqual(3, match.game.chatOutput.text.Split('\n').Length - 1, "all three still");
                now = 15001;
                match.game.timer.Update();
                Assert.AreEqual("bo: two\r\nana: three", match.game.chatOutput.text);
                now = 16001;
                match.game.timer.Update();
                Assert.AreEqual("ana: three", match.game.chatOutput.text);
                now = 17001;
                match.game.timer.Update();
                Assert.AreEqual("", match.game.chatOutput.text);
            }
        }

        // On a desktop T or Y opens the line under its prompt and frees the cursor; typing edits it,
        // a backspace at the prompt closes it, Return sends what follows the prompt under the
        // player's name (nothing when empty) and locks the cursor again.
        [Test]
        public void TheDesktopLineOpensEditsSendsAndCloses()
        {
            using (var input = new InputFixture(false, l => l.playerName = "ana"))
            {
                Game game = input.game;
                game.chatInput = input.match.Make("Typed").AddComponent<GUIText>();
                game.chatOutput = input.match.Make("Chat").AddComponent<GUIText>();
                game.chatInput.enabled = false;
                game.OnConnected();
                // The record lists itself when it starts, which no frame runs here.
                if (!game.playerViews.Contains(game.localView))
                    game.playerViews.Add(game.localView);
                var frames = new[] {
                    new {release = KeyCode.T, typed = "", open = true, text = "say:", output = ""},
                    new {release = KeyCode.None, typed = "hix\b", open = true, text = "say:hi", output = ""},
                    new {release = KeyCode.None, typed = "\n", open = false, text = "say:hi", output = "ana: hi"},
                    new {release = KeyCode.Y, typed = "", open = true, text = "say:", output = "ana: hi"},
                    new {release = KeyCode.None, typed = "\r", open = false, text = "say:", output = "ana: hi"},
                    new {release = KeyCode.T, typed = "", open = true, text = "say:", output = "ana: hi"},
                    new {release = KeyCode.None, typed = "\b", open = false, text = "say:", output = "ana: hi"},
                };
                for (int i = 0; i < frames.Length; ++i)
                {
                    var frame = frames[i];
                    if (frame.release != KeyCode.None)
                    {
                        input.input.Press(frame.release);
                        input.NextFrame();
                        input.input.Release(frame.release);
                    }
                    input.input.typed = frame.typed;
                    game.UpdateChat();
                    input.NextFrame();
                    string what = "frame " + i;
                    Assert.AreEqual(frame.open, game.chatInput.enabled, what);
                    Assert.AreEqual(frame.text, game.chatInput.text, what);
                    Assert.AreEqual(!frame.open, game.lockCursor, what);
                    Assert.IsTrue(game.chatOutput.text.Trim() == frame.output, what + ": " + game.chatOutput.text);
                }
            }
        }

        [Test]
        public void TheCodesSwitchTheirSettingOnlyWhenSet()
        {
            var cases = new[] {
                new {skinCode = "skins!", moderatorCode = "", text = "say:skins!", admin = true, skins = true, dev = false},
                new {skinCode = "", moderatorCode = "", text = "say:", admin = false, skins = false, dev = false},
                new {skinCode = "", moderatorCode = "", text = "say:hello", admin = false, skins = false, dev = false},
                new {skinCode = "", moderatorCode = "m0d", text = "say:m0d", admin = true, skins = false, dev = true},
                new {skinCode = "", moderatorCode = "m0d", text = "say:m0d later", admin = false, skins = false, dev = false},
            };
            foreach (var c in cases)
            {
                using (var match = new MatchFixture(l => { l.skinCode = c.skinCode; l.moderatorCode = c.moderatorCode; }))
                {
                    Assert.AreEqual(c.admin, match.game.CheckAdmin(c.text), c.text);
                    Assert.AreEqual(c.skins, match.loader.altSkins, c.text);
                    Assert.AreEqual(c.dev, match.loader.devMode, c.text);
                }
            }
        }

        [Test]
        public void TheTouchFilterDropsWhatTheFontCannotShow()
        {
            Assert.AreEqual("ana: hi there", Game.TouchFilter("ana: hi \u2603there"));
            Assert.AreEqual("", Game.TouchFilter(null));
        }

        [Test]
        public void AReceivedLineSpeaksForItsSenderAtATalkingPace()
        {
            using (var match = new MatchFixture())
            {
                int master = ParleyNetwork.masterClient.ID;
                int bo = master + 1;
                match.Record("bo", bo);
                int now = 0;
                MatchCallRules.tickCount = () => now;
                try
                {
                    BaseProbe.FreshReportWindow();
                    var stripped = new object[] {"bo: hi\u0007\r\nthere"};
                    Assert.IsNull(RemoteCallRules.Check(match.game, "Chat", stripped, bo));
                    Assert.AreEqual("bo: hithere", stripped[0]);
                    Assert.IsNotNull(RemoteCallRules.Check(match.game, "Chat", new object[] {"ana: I am ana"}, bo), "spoofed");
                    Assert.IsNotNull(RemoteCallRules.Check(match.game, "Chat", new object[] {"bo: " + new string('x', 5000)}, bo), "long");
                    Assert.IsNotNull(RemoteCallRules.Check(match.game, "Chat", new object[] {"x: y"}, master + 7), "no record");
                    for (int i = 1; i < MatchCallRules.ChatLinesPerWindow; ++i)
                        Assert.IsNull(RemoteCallRules.Check(match.game, "Chat", new object[] {"bo: " + i}, bo));
                    Assert.IsNotNull(RemoteCallRules.Check(match.game, "Chat", new object[] {"bo: sixth"}, bo), "a sixth in 5 s");
                    now = MatchCallRules.ChatWindowMs;
                    Assert.IsNull(RemoteCallRules.Check(match.game, "Chat", new object[] {"bo: later"}, bo));
                }
                finally
                {
                    MatchCallRules.tickCount = () => Environment.TickCount;
                }
            }
        }
    }
}
