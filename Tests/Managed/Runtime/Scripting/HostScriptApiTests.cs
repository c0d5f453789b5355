using System;
using System.Text;
using VektuEngine;
using VektuEngineInternal;
using VektuTesting;

namespace VektuTests.Scripting
{
    public class TextAssetTests
    {
        [Test]
        public void TextStopsAtTheFirstZeroByteAndBytesKeepEverything()
        {
            byte[] content = { 0x68, 0x69, 0x00, 0x21 };
            TextAsset asset = TwinProbe.MakeTextAsset(content);
            Assert.AreEqual("hi", asset.text);
            Assert.AreEqual("hi", asset.ToString());
            Assert.AreSequenceEqual(content, asset.bytes);
            TwinProbe.DestroyNative(asset);
        }

        [Test]
        public void ContentThatIsNotUtf8ReadsAsEmptyText()
        {
            TextAsset asset = TwinProbe.MakeTextAsset(new byte[] { 0x41, 0xFF, 0x42 });
            Assert.AreEqual("", asset.text);
            Assert.AreEqual(3, asset.bytes.Length);
            TextAsset empty = TwinProbe.MakeTextAsset(new byte[0]);
            Assert.AreEqual(0, empty.bytes.Length);
            Assert.AreEqual("é", TwinProbe.MakeTextAsset(Encoding.UTF8.GetBytes("é")).text);
            TwinProbe.DestroyNative(asset);
            TwinProbe.DestroyNative(empty);
        }

        [Test]
        public void ADestroyedAssetRaisesTheNullReferenceException()
        {
            TextAsset asset = TwinProbe.MakeTextAsset(new byte[] { 0x41 });
            TwinProbe.DestroyNative(asset);
            var thrown = Assert.Throws<NullReferenceException>(() => { string unused = asset.text; });
            Assert.AreEqual("", thrown.Message);
            Assert.Throws<NullReferenceException>(() => { byte[] unused = asset.bytes; });
            TextAsset none = null;
            Assert.Throws<NullReferenceException>(() => { string unused = none.text; });
        }
    }

    public class DebugTests
    {
        const int Error = 0;
        const int Warning = 2;
        const int Log = 3;

        [Test]
        public void LevelsBecomeLogTypesAndNullIsAPlaceholder()
        {
            TwinProbe.BeginLogCapture();
            Debug.Log("plain");
            Debug.LogWarning("careful");
            Debug.LogError("broken");
            Debug.Log(null);
            Debug.Log(42);
            LoggedMessage[] logged = TwinProbe.EndLogCapture();
            Assert.AreEqual(5, logged.Length);
            Assert.AreEqual(Log, logged[0].logType);
            Assert.AreEqual("plain", logged[0].text);
            Assert.AreEqual(Warning, logged[1].logType);
            Assert.AreEqual(Error, logged[2].logType);
            Assert.AreEqual("Null", logged[3].text);
            Assert.AreEqual("42", logged[4].text);
        }

        [Test]
        public void NullWarningsAndErrorsThrowAndLogNothing()
        {
            TwinProbe.BeginLogCapture();
            Assert.Throws<NullReferenceException>(() => Debug.LogWarning(null));
            Assert.Throws<NullReferenceException>(() => Debug.LogError(null));
            Assert.AreEqual(0, TwinProbe.EndLogCapture().Length);
        }

        [Test]
        public void TheContextNamesItsObjectEvenAfterItWasDestroyed()
        {
            TextAsset context = TwinProbe.MakeTextAsset(new byte[] { 0x41 });
            int contextID = context.GetInstanceID();
            TwinProbe.DestroyNative(context);
            TwinProbe.BeginLogCapture();
            Debug.LogWarning("about a gone object", context);
            Debug.Log("about nothing");
            LoggedMessage[] logged = TwinProbe.EndLogCapture();
            Assert.AreEqual(contextID, logged[0].objectID);
            Assert.AreEqual(0, logged[1].objectID);
        }

        [Test]
        public void AScriptsMessageIsLocatedAtTheScriptsLine()
        {
            TwinProbe.BeginLogCapture();
            Debug.Log("located");  // the line below is this one's number plus one
            int expectedLine = new System.Diagnostics.StackTrace(true).GetFrame(0).GetFileLineNumber() - 1;
            LoggedMessage[] logged = TwinProbe.EndLogCapture();
            Assert.IsTrue(logged[0].file.EndsWith("HostScriptApiTests.cs"), logged[0].file);
            Assert.AreEqual(expectedLine, logged[0].line);
            Assert.IsTrue(logged[0].strippedTrace.Contains("VektuTests.Scripting.DebugTests:AScriptsMessageIsLocatedAtTheScriptsLine"),
                          logged[0].strippedTrace);
            Assert.IsFalse(logged[0].strippedTrace.Contains("Debug:Log"), logged[0].strippedTrace);
        }

        [Test]
        public void LinesAndBreaksDoNothingAndThisIsNoDebugBuild()
        {
            TwinProbe.BeginLogCapture();
            Debug.DrawLine(Vector3.zero, Vector3.one);
            Debug.DrawRay(Vector3.zero, Vector3.one, Color.red, 1.0f, false);
            Debug.Break();
            Debug.DebugBreak();
            Assert.AreEqual(0, TwinProbe.EndLogCapture().Length);
            Assert.IsFalse(Debug.isDebugBuild);
        }
    }

    public class ProfilerTests
    {
        [Test]
        public void QueriesAnswerNeutralValues()
        {
            Assert.IsFalse(Profiler.supported);
            Assert.IsFalse(Profiler.enabled);
            Assert.IsFalse(Profiler.enableBinaryLog);
            Assert.IsNull(Profiler.logFile);
            Assert.AreEqual(0u, Profiler.usedHeapSize);
            Assert.AreEqual(0, Profiler.GetRuntimeMemorySize(null));
            Profiler.BeginSample("sample");
            Profiler.BeginSample("sample", null);
            Profiler.EndSample();
            Profiler.AddFramesFromFile("frames");
        }

        [Test]
        public void EverySwitchIsRefusedWithAnError()
        {
            TwinProbe.BeginLogCapture();
            Profiler.enabled = true;
            Profiler.enabled = true;
            Profiler.enableBinaryLog = true;
            Profiler.logFile = "profile.log";
            LoggedMessage[] logged = TwinProbe.EndLogCapture();
            Assert.AreEqual(4, logged.Length);
            foreach (LoggedMessage message in logged)
                Assert.AreEqual("Profiler is not supported in this build", message.text);
            Assert.IsFalse(Profiler.enabled);
        }

        [Test]
        public void CaptureOnlyWorksInDevelopmentBuilds()
        {
            var thrown = Assert.Throws<VektuException>(() => Reproduction.CaptureScreenshot());
            Assert.AreEqual("This method only works with internal development builds.", thrown.Message);
        }
    }
}

namespace VektuTests.Scripting
{
    public class LogCallbackTests
    {
        readonly System.Collections.Generic.List<string> heard = new System.Collections.Generic.List<string>();

        void Listen(string message, string stackTrace, LogType type)
        {
            heard.Add(type + ": " + message + " | " + stackTrace);
        }

        [Test]
        public void AListeningScriptHearsEveryMessageWithItsStack()
        {
            Application.RegisterLogCallback(Listen);
            try
            {
                Debug.LogWarning("heard");
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            Debug.Log("after listening stopped");
            Assert.AreEqual(1, heard.Count);
            Assert.IsTrue(heard[0].StartsWith("Warning: heard | VektuTests.Scripting.LogCallbackTests:AListeningScriptHearsEveryMessageWithItsStack"),
                          heard[0]);
        }
    }
}
