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
