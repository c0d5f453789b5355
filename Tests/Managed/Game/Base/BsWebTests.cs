using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The game's web requests against the loopback server's "/echo", which answers the request
    // line, the headers and the body as text; the loader's timer polls them.
    public class BsWebTests
    {
        const string Secret = "test-signing-text";
        GameObject holder;
        Loader loader;
        readonly List<string> answers = new List<string>();

        public BsWebTests()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Account)})
                BaseProbe.RegisterRuntimeScript(type);
        }

        void WithLoader(Action test)
        {
            holder = new GameObject("Loader");
            loader = holder.AddComponent<Loader>();
            loader.account = holder.AddComponent<Account>();
            loader.account.siteUrl = BaseProbe.HttpBase() + "/";
            Environment.SetEnvironmentVariable("VEKTU_WEB_SIGNING_TEXT", Secret);
            try
            {
                // The account asks for its site data as it wakes; no service answers it here.
                Serve(() => loader.previewTimer.Count == 0, "the account's site data request");
                test();
            }
            finally
            {
                Environment.SetEnvironmentVariable("VEKTU_WEB_SIGNING_TEXT", null);
                Bs._Loader = null;
                Object.DestroyImmediate(holder);
            }
        }

        // Serves the URL loader and the loader's timer until the condition holds.
        void Serve(Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 10000)
                    Assert.Fail("Timed out waiting for " + what);
                BaseProbe.PumpWeb(5);
                loader.previewTimer.Update();
            }
        }

        // Serves until the request is done and its completion has had its updates.
        void Finish(WWW www)
        {
            Serve(() => www.isDone && loader.previewTimer.Count == 0, "the request");
        }

        static string Body(string echo)
        {
            int blank = echo.IndexOf("\r\n\r\n", StringComparison.Ordinal);
            return blank < 0 ? "" : echo.Substring(blank + 4);
        }

        // The url-encoded form's fields in order, "name=value".
        static string[] Fields(string echo)
        {
            string[] pairs = Body(echo).Split('&');
            for (int i = 0; i < pairs.Length; ++i)
                pairs[i] = Uri.UnescapeDataString(pairs[i].Replace('+', ' '));
            return pairs;
        }

        [Test]
        public void FieldsMakeAPostAndNoneAGet()
        {
            WithLoader(() => {
                string url = BaseProbe.HttpBase() + "/echo";
                Finish(Bs.Download(url, answers.Add));
                Finish(Bs.Download(url, answers.Add, "a", 1));
                Finish(Bs.Download(url, answers.Add, "name", "ada", "file", new byte[] {1, 2, 3}));
                Assert.AreEqual(3, answers.Count);
                Assert.IsTrue(answers[0].StartsWith("GET /echo "), answers[0]);
                Assert.IsTrue(answers[1].StartsWith("POST /echo "), answers[1]);
                Assert.AreSequenceEqual(new[] {"a=1"}, Fields(answers[1]));
                Assert.IsTrue(answers[2].Contains("multipart/form-data"), answers[2]);
                Assert.IsTrue(answers[2].Contains("name=\"file\""), answers[2]);
                Assert.IsTrue(answers[2].Contains("\u0001\u0002\u0003"), "the bytes as they are");
                Assert.IsFalse(answers[2].Contains("System.Byte[]"), "not sent as text");
            });
        }

        // A refusal of the service is an answer and reaches the callback as its text; a request
        // that gets no whole answer does not.
        [Test]
        public void OnlyARequestWithoutAWholeAnswerNeverCallsBack()
        {
            WithLoader(() => {
                Finish(Bs.Download("http://127.0.0.1:1/nothing", answers.Add));
                Finish(Bs.Download(BaseProbe.HttpBase() + "/overlength?claim=1000&size=10", answers.Add));
                Assert.AreEqual(0, answers.Count, string.Join("\n", answers.ToArray()));
                Finish(Bs.Download(BaseProbe.HttpBase() + "/fail", answers.Add));
                Assert.AreSequenceEqual(new[] {"failed on purpose"}, answers);
            });
        }

        [Test]
        public void BadFieldsAreRefusedBeforeAnythingIsSent()
        {
            WithLoader(() => {
                int before = BaseProbe.HttpRequestCount("/echo");
                string url = BaseProbe.HttpBase() + "/echo";
                Assert.Throws<ArgumentException>(() => Bs.Download(url, answers.Add, "a"));
                Assert.Throws<ArgumentNullException>(() => Bs.Download(url, answers.Add, "a", null));
                Assert.Throws<ArgumentNullException>(() => Bs.Download(url, answers.Add, null, 1));
                Assert.Throws<ArgumentException>(() => Bs.Download2("echo", answers.Add, "a"));
                Assert.AreEqual(0, loader.previewTimer.Count);
                BaseProbe.PumpWeb(50);
                Assert.AreEqual(before, BaseProbe.HttpRequestCount("/echo"));
            });
        }

        // The body is text whatever its bytes; a callback that throws leaves the other requests.
        [Test]
        public void ACallbackThatThrowsIsReportedAndTheOthersStillRun()
        {
            WithLoader(() => {
                string console = BaseProbe.Console(() => {
                    Bs.Download(BaseProbe.HttpBase() + "/bytes?size=64&kind=binary", text => { throw new InvalidOperationException("broken"); });
                    WWW second = Bs.Download(BaseProbe.HttpBase() + "/echo", answers.Add);
                    Finish(second);
                });
                Assert.AreEqual(1, answers.Count);
                Assert.IsTrue(console.Contains("/bytes?size=64&kind=binary threw in its callback"), console);
            });
        }

        [Test]
        public void ASignedRequestPutsTheIdentityFirst()
        {
            WithLoader(() => {
                loader.playerName = "Ada";
                loader.playerPassword = "ada-secret-1";
                Bs.Download2("echo", answers.Add, "kills", 3);
                long first = loader.requestNumber;
                Bs.Download2("echo", answers.Add);
                long second = loader.requestNumber;
                Serve(() => answers.Count == 2, "both answers");
                Assert.IsTrue(first >= 0 && first < 50000 && second >= 0 && second < 50000);
                var numbers = new List<string>();
                foreach (string answer in answers)
                {
                    string[] fields = Fields(answer);
                    Assert.AreEqual("name=ada", fields[0], "the name as stored, lower case");
                    Assert.AreEqual("password=ada-secret-1", fields[1]);
                    string number = fields[2].Substring("number=".Length);
                    numbers.Add(number);
                    Assert.AreEqual("signature=" + Ext.CalculateMD5Hash("ada" + number + Secret), fields[3]);
                    Assert.AreEqual(answer == answers[0] ? 5 : 4, fields.Length, answer);
                }
                Assert.IsTrue(numbers.Contains(second.ToString()), "the loader keeps the second number");
                Assert.IsTrue(Fields(answers[0])[4] == "kills=3" || Fields(answers[1])[4] == "kills=3");
            });
        }

        [Test]
        public void TheLogMasksWhatWouldRepeatARequest()
        {
            WithLoader(() => {
                loader.EnableLogging = true;
                loader.playerName = "ada";
                loader.playerPassword = "ada-secret-1";
                string console = BaseProbe.Console(() => {
                    Bs.Download2("count?path=/none", answers.Add, "page", "scores");
                    Serve(() => answers.Count == 1, "the answer");
                });
                loader.EnableLogging = false;
                Assert.IsTrue(console.Contains("count?path=/none | name | ada | password | *** | number | *** | signature | *** | page | scores"), console);
                Assert.IsFalse(console.Contains("ada-secret-1"), console);
                Assert.IsFalse(console.Contains(Secret), console);
                Assert.IsFalse(console.Contains(Ext.CalculateMD5Hash("ada" + loader.requestNumber + Secret)), console);
            });
        }

        // The timer that polls the requests belongs to the loader, which level loads keep.
        [Test]
        public void TheLoaderThatPollsTheRequestsOutlivesLevelLoads()
        {
            WithLoader(() => {
                Assert.IsFalse(BaseProbe.SurvivesLevelLoads(holder));
                loader.SendMessage("Start", SendMessageOptions.ReceiverExpected);
                Assert.IsTrue(BaseProbe.SurvivesLevelLoads(holder));
            });
        }

        [Test]
        public void AClickIsReportedOnlyWhileTheAccountAsks()
        {
            WithLoader(() => {
                // The site data gives the account's folder of the service as the base.
                loader.account.siteUrl = BaseProbe.HttpBase() + "/account/";
                int before = BaseProbe.HttpRequestCount("/account/click");
                Bs.OnButtonClick("Start");
                Assert.AreEqual(0, loader.previewTimer.Count, "nothing sent while reports are off");
                loader.account.reportClicks = true;
                Bs.OnButtonClick("Start");
                Serve(() => loader.previewTimer.Count == 0, "the report");
                Assert.AreEqual(before + 1, BaseProbe.HttpRequestCount("/account/click"));
            });
        }
    }
}
