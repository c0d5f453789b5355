using System.Threading;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The loader's log callback: counters on every device, the last problem and the lines on a
    // desktop, under one lock against the overlay that reads them.
    public class LoaderLogCaptureTests
    {
        public LoaderLogCaptureTests()
        {
            LoaderFixture.RegisterScripts();
        }

        [Test]
        public void CountersCountOnEveryDeviceAndOnlyADesktopKeepsLines()
        {
            string longError = new string('e', 200);
            foreach (bool touch in new[] {false, true})
            {
                using (var fixture = new LoaderFixture(touch))
                {
                    Loader l = fixture.loader;
                    l.OnLogMessage(longError, "at A", LogType.Error);
                    l.OnLogMessage("warned", "at B", LogType.Warning);
                    l.OnLogMessage("thrown", "at C", LogType.Exception);
                    l.OnLogMessage("said", "", LogType.Log);
                    l.OnLogMessage("asserted", "", LogType.Assert);
                    string device = touch ? "touch" : "desktop";
                    Assert.AreEqual(1, l.errorCount, device);
                    Assert.AreEqual(1, l.exceptionCount, device);
                    Assert.AreEqual(3, l.otherLogCount, device);
                    Assert.AreEqual(touch ? "" : "thrown", l.lastError, device);
                    Assert.AreEqual(touch ? 0 : 5, l.logs.Count, device);
                    if (!touch)
                    {
                        Assert.AreEqual(new MyLog(longError, "at A", LogType.Error), l.logs[0]);
                        l.OnLogMessage(longError, "", LogType.Error);
                        Assert.AreEqual(new string('e', 60), l.lastError);
                        l.OnLogMessage("said again", "", LogType.Log);
                        Assert.AreEqual(new string('e', 60), l.lastError, "a plain line leaves it");
                    }
                }
            }
        }

        [Test]
        public void TheLinesKeepTheLastThousandAndCountTheRest()
        {
            using (var fixture = new LoaderFixture(false))
            {
                Loader l = fixture.loader;
                for (int i = 0; i < Loader.MaxLogs + 5; ++i)
                    l.OnLogMessage("line " + i, "", LogType.Log);
                Assert.AreEqual(Loader.MaxLogs, l.logs.Count);
                Assert.AreEqual(5, l.droppedLogCount);
                Assert.AreEqual("line 5", l.logs[0].text);
                Assert.AreEqual("line " + (Loader.MaxLogs + 4), l.CopyLogs()[Loader.MaxLogs - 1].text);
            }
        }

        [Test]
        public void AKnownPasswordIsMaskedInEverythingKept()
        {
            using (var fixture = new LoaderFixture(false))
            {
                Loader l = fixture.loader;
                l.playerPassword = "pw-4711";
                l.OnLogMessage("login with pw-4711 refused", "at Login(pw-4711)", LogType.Error);
                Assert.IsFalse(l.lastError.Contains("pw-4711"), l.lastError);
                Assert.IsFalse(l.logs[0].text.Contains("pw-4711"), l.logs[0].text);
                Assert.IsFalse(l.logs[0].stack.Contains("pw-4711"), l.logs[0].stack);
                Assert.IsFalse(l.StatisticsText().Contains("pw-4711"));
            }
        }

        // A worker logs while the main thread draws the overlay; the counts come out exact.
        [Test]
        public void MessagesFromAWorkerAreCountedExactlyWhileTheOverlayReads()
        {
            using (var fixture = new LoaderFixture(false))
            {
                Loader l = fixture.loader;
                const int Messages = 1000;
                var worker = new Thread(() =>
                {
                    for (int i = 0; i < Messages; ++i)
                        Debug.LogError("worker error " + i);
                });
                worker.Start();
                while (worker.IsAlive)
                    l.StatisticsText();
                worker.Join();
                Assert.AreEqual(Messages, l.errorCount);
                Assert.AreEqual(Messages, l.logs.Count);
                Assert.AreEqual("worker error " + (Messages - 1), l.lastError);
            }
        }

        [Test]
        public void InAMatchTheOverlayLeadsWithTheShownCharacters()
        {
            FrontProbe.RegisterRuntimeScript(typeof(Game));
            FrontProbe.RegisterRuntimeScript(typeof(Shared));
            using (var fixture = new LoaderFixture(false))
            {
                GameObject gameHolder = new GameObject("Game");
                GameObject shown = new GameObject("Shown"), hidden = new GameObject("Hidden");
                try
                {
                    LoaderFixture.Console(() => gameHolder.AddComponent<Game>());
                    Game game = Bs._Game;
                    Assert.IsNotNull(game);
                    LoaderFixture.Console(() =>
                    {
                        game.shareds.Add(shown.AddComponent<Shared>());
                        game.shareds.Add(hidden.AddComponent<Shared>());
                    });
                    game.shareds[1].visible = false;
                    string text = fixture.loader.StatisticsText();
                    Assert.IsTrue(text.StartsWith("Characters 1  FPS "), text);
                }
                finally
                {
                    Bs._Game = null;
                    foreach (GameObject o in new[] {gameHolder, shown, hidden})
                        Object.DestroyImmediate(o);
                }
            }
        }

        [Test]
        public void TheOverlayHasItsFixedForm()
        {
            using (var fixture = new LoaderFixture(false))
            {
                Loader l = fixture.loader;
                l.OnLogMessage("broken", "", LogType.Error);
                l.OnLogMessage("noted", "", LogType.Log);
                l.fps = 58;
                l.timer.AddMethod(() => { });
                l.previewTimer.AddMethod(() => { });
                string expected = "FPS 58  Errors 1  Exceptions 0  Other 1  Calls " + Loader.rpcCount +
                    "  Actions 2  broken\n";
                Assert.AreEqual(expected, l.StatisticsText());
            }
        }
    }
}
