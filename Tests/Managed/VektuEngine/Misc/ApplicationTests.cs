using System.Collections.Generic;
using System.Threading;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;
using ThreadPriority = VektuEngine.ThreadPriority;

namespace VektuTests.Misc
{
    public class ApplicationTests
    {
        static string Console(System.Action action)
        {
            ApplicationProbe.BeginConsole();
            action();
            return ApplicationProbe.EndConsole();
        }

        struct ExternalCase
        {
            public string what;
            public System.Action call;
            public string logged;
            public ExternalCase(string what, System.Action call, string logged)
            {
                this.what = what;
                this.call = call;
                this.logged = logged;
            }
        }

        [Test]
        public void PageCallsAreOnlyLogged()
        {
            ExternalCase[] cases = {
                new ExternalCase("a statement", () => Application.ExternalEval("go()"), "External Call: go();"),
                new ExternalCase("an ended statement", () => Application.ExternalEval("go();"),
                                 "External Call: go();"),
                new ExternalCase("nothing", () => Application.ExternalEval(""), "External Call: \n"),
                new ExternalCase("literals",
                                 () => Application.ExternalCall("f", 1, (byte)2, 2.5F, 0.25, 'c', '"', null),
                                 "External Call: f(1, 2, 2.5, 0.25, \"c\", \"\\\"\", null);"),
                new ExternalCase("text and lists",
                                 () => Application.ExternalCall("g", "say \"hi\"", new[] { 1, 2 }, new object[0]),
                                 "External Call: g(\"say \\\"hi\\\"\", [1, 2], []);"),
                new ExternalCase("anything else as text", () => Application.ExternalCall("h", Vector2.zero),
                                 "External Call: h(\"(0.0, 0.0)\");"),
            };
            foreach (ExternalCase c in cases)
            {
                string console = Console(c.call);
                Assert.IsTrue(console.Contains(c.logged), c.what + ": " + console);
            }
        }

        [Test]
        public void ThePlayersFixedAnswers()
        {
            Assert.IsTrue(Application.isPlaying);
            Assert.IsFalse(Application.isEditor);
            Assert.IsTrue(Application.isPlayer);
            Assert.IsFalse(Application.isWebPlayer);
            Assert.AreEqual(RuntimePlatform.PhonePlayer, Application.platform);
            Assert.AreEqual("PhonePlayer", Application.platform.ToString());
            Assert.AreEqual("DesktopPlayer WebPagePlayer HandheldPlayer 0 3",
                            string.Join(" ", new[] {(RuntimePlatform)2, (RuntimePlatform)5, (RuntimePlatform)11,
                                                    (RuntimePlatform)0, (RuntimePlatform)3}));
            Assert.AreEqual("3.5.2f2", Application.vektuVersion);
            Assert.IsFalse(Application.webSecurityEnabled);
            Assert.AreEqual("", Application.webSecurityHostUrl);
            Assert.AreEqual(0, Application.streamedBytes);
            Assert.AreEqual(Application.absoluteURL, Application.absoluteUrl);
            Assert.AreEqual(Application.GetNumericVektuVersion("3.5.2f2"),
                            Application.GetNumericVektuVersion(Application.vektuVersion));
        }

        [Test]
        public void TheTargetFrameRateIsWhatTheScriptSetLast()
        {
            int before = Application.targetFrameRate;
            foreach (int rate in new[] { 30, 0, -5, 1000, -1 })
            {
                Application.targetFrameRate = rate;
                Assert.AreEqual(rate, Application.targetFrameRate);
            }
            Application.targetFrameRate = before;
        }

        [Test]
        public void StreamedLevelsAreAlwaysThereInFull()
        {
            Assert.AreEqual(1.0F, Application.GetStreamProgressForLevel("Any level"));
            Assert.AreEqual(0.0F, Application.GetStreamProgressForLevel(-1));
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded(-1));
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded(Application.levelCount));
        }

        static readonly List<string> heard = new List<string>();

        static void Listen(string condition, string stackTrace, LogType type)
        {
            lock (heard)
                heard.Add(condition + "|" + type + "|" + Thread.CurrentThread.ManagedThreadId);
        }

        [Test]
        public void AThreadedLogCallbackHearsOtherThreadsUnlessNoneCanAttach()
        {
            Application.RegisterLogCallbackThreaded(Listen);
            try
            {
                ApplicationProbe.LogOnANewThread("from a new thread");
                ApplicationProbe.LogOnANewThreadWhileTheTableIsFull("from a thread that cannot attach");
                ApplicationProbe.LogOnANewThread("once there is room again");
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            lock (heard)
            {
                Assert.AreEqual(2, heard.Count, string.Join("; ", heard.ToArray()));
                Assert.IsTrue(heard[0].StartsWith("from a new thread|Log|"), heard[0]);
                Assert.IsTrue(heard[1].StartsWith("once there is room again|Log|"), heard[1]);
                Assert.IsFalse(heard[0].EndsWith("|" + Thread.CurrentThread.ManagedThreadId),
                               "heard on the logging thread");
            }
        }

        [Test]
        public void ALevelTheBuildDoesNotHoldIsNotLoaded()
        {
            const string kNotInTheBuild = "couldn't be loaded because it has not been added to the build settings.";
            AsyncOperation operation = null;
            string console = Console(() => operation = Application.LoadLevelAsync("No such level"));
            Assert.IsNull(operation);
            Assert.IsTrue(console.Contains("Level 'No such level' (-1) " + kNotInTheBuild), console);
            console = Console(() => Application.LoadLevel(7));
            Assert.IsTrue(console.Contains("Level '' (7) " + kNotInTheBuild), console);
            Assert.IsNull(Application.LoadLevelAdditiveAsync(-3));
            Assert.IsFalse(Application.isLoadingLevel);
        }

        [Test]
        public void DontDestroyOnLoadIgnoresNothing()
        {
            Assert.AreEqual("", Console(() => Application.DontDestroyOnLoad(null)));
            var gone = new GameObject("Gone before the mark");
            Object.DestroyImmediate(gone);
            Assert.AreEqual("", Console(() => Application.DontDestroyOnLoad(gone)));
            Assert.AreEqual("", Console(() => Object.DontDestroyOnLoad(gone)));
        }

        [Test]
        public void TheLoadingThreadsPriorityIsKept()
        {
            ThreadPriority before = Application.backgroundLoadingPriority;
            foreach (ThreadPriority priority in new[] { ThreadPriority.Low, ThreadPriority.High })
            {
                Application.backgroundLoadingPriority = priority;
                Assert.AreEqual(priority, Application.backgroundLoadingPriority);
            }
            Application.backgroundLoadingPriority = before;
        }

        [Test]
        public void GrantedAuthorizationIsDoneAtOnce()
        {
            Assert.IsTrue(Application.HasUserAuthorization(0));
            Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone));
            AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.Microphone);
            Assert.IsTrue(request.isDone);
            Assert.AreEqual((UserAuthorization)0, Application.GetUserAuthorizationRequestMode());
            Application.ReplyToUserAuthorizationRequest(false);
            Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam), "a reply without a request");
        }
    
        [Test]
        public void QuitAsksTheInputManagerToQuitAndCancelQuitTakesItBack()
        {
            ApplicationProbe.ProvideInputManager();
            Assert.IsFalse(ApplicationProbe.IsQuitRequested());
            Application.Quit();
            Assert.IsTrue(ApplicationProbe.IsQuitRequested());
            Application.CancelQuit();
            Assert.IsFalse(ApplicationProbe.IsQuitRequested());
        }
    }
}
