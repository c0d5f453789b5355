using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.CompilerServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Engine
{
    // Stack traces and exception texts in the form the engine log shows and reads back.
    public class StackTraceUtilityTests
    {
        const string Guid = "<12b418a7818c4ca0893feeaaf67f1e7f>";

        struct Case
        {
            public string name;
            public string raw;
            public string logForm;

            public Case(string name, string raw, string logForm)
            {
                this.name = name;
                this.raw = raw;
                this.logForm = logForm;
            }
        }

        static readonly Case[] Stripped = {
            new Case("script frames keep their locations, relative to the project",
                     "  at Game.Player.Shoot (System.Int32 count) [0x0000c] in /project/Assets/Player.cs:42 \n" +
                     "  at Game.Player.Update () [0x00001] in /project/Assets/Player.cs:10 \n",
                     "Game.Player.Shoot (System.Int32 count) (at Assets/Player.cs:42)\n" +
                     "Game.Player.Update () (at Assets/Player.cs:10)\n"),
            new Case("system frames collapse to the one nearest the script, without location",
                     "  at System.Collections.Generic.List`1[T].get_Item (System.Int32 index) [0x00009] in " + Guid + ":0 \n" +
                     "  at System.Linq.Enumerable.First[TSource] (System.Collections.Generic.IEnumerable`1[T] source) [0x00010] in " + Guid + ":0 \n" +
                     "  at Game.Menu.Open () [0x00003] in /project/Menu.cs:7 \n",
                     "System.Linq.Enumerable.First[TSource] (System.Collections.Generic.IEnumerable`1[T] source)\n" +
                     "Game.Menu.Open () (at Menu.cs:7)\n"),
            new Case("the native call's own frame and the logging's frames are left out",
                     "  at (wrapper managed-to-native) VektuEngine.Debug.Internal_Log(int,string,VektuEngine.Object)\n" +
                     "  at VektuEngine.Debug.Log (System.Object message) [0x00007] in /engine/Debug.cs:20 \n" +
                     "  at Game.Hud.Draw () [0x00002] in /project/Hud.cs:3 \n",
                     "Game.Hud.Draw () (at Hud.cs:3)\n"),
            new Case("nothing below the native entry is kept",
                     "  at Game.Door.Open () [0x00001] in /project/Door.cs:5 \n" +
                     "  at (wrapper runtime-invoke) object.runtime_invoke_void__this__ (object,intptr,intptr,intptr) [0x00020] in " + Guid + ":0 \n" +
                     "  at Game.Never.Shown () [0x00001] in /project/Never.cs:1 \n",
                     "Game.Door.Open () (at Door.cs:5)\n"),
            new Case("backslashes become slashes",
                     "  at Game.Saves.Load () [0x00001] in C:\\build\\Saves.cs:9 \n",
                     "Game.Saves.Load () (at C:/build/Saves.cs:9)\n"),
            new Case("wrapper frames are left out",
                     "  at (wrapper delegate-invoke) <Module>.invoke_void () [0x00010] in " + Guid + ":0 \n" +
                     "  at (wrapper remoting-invoke-with-check) Game.Net.Send () [0x00001] in /project/Net.cs:2 \n",
                     ""),
            new Case("blank lines are dropped", "\n   \n", ""),
        };

        public StackTraceUtilityTests()
        {
            StackTraceUtility.SetProjectFolder("/project/");
        }

        [Test]
        public void RawTracesBecomeLogForm()
        {
            try
            {
                foreach (Case c in Stripped)
                    Assert.AreEqual(c.logForm, StackTraceUtility.PostprocessStacktrace(c.raw, true), c.name);
                Assert.AreEqual("", StackTraceUtility.PostprocessStacktrace(null, true));
            }
            finally
            {
                StackTraceUtility.SetProjectFolder("");
            }
        }

        [Test]
        public void WithoutStripEveryFrameIsKeptInLogForm()
        {
            try
            {
                string raw = "  at System.String.Format (System.String format) [0x00001] in " + Guid + ":0 \n" +
                             "  at (wrapper remoting-invoke-with-check) Game.Net.Send () [0x00001] in /project/Net.cs:2 \n" +
                             "  at (wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr) [0x00020] in " + Guid + ":0 \n" +
                             "  at Game.Menu.Open () [0x00003] in /project/Menu.cs:7 \n";
                Assert.AreEqual("System.String.Format (System.String format) (at " + Guid + ":0)\n" +
                                "Game.Net.Send () (at Net.cs:2)\n" +
                                "(wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr) (at " + Guid + ":0)\n" +
                                "Game.Menu.Open () (at Menu.cs:7)\n",
                                StackTraceUtility.PostprocessStacktrace(raw, false));
            }
            finally
            {
                StackTraceUtility.SetProjectFolder("");
            }
        }

        [Test]
        public static void SystemFramesAreRecognisedByTheirNamespace()
        {
            Assert.IsTrue(StackTraceUtility.IsSystemStacktraceType("at System.String.Concat ()"));
            Assert.IsTrue(StackTraceUtility.IsSystemStacktraceType("at VektuEngine.GameObject.SendMessage ()"));
            Assert.IsTrue(StackTraceUtility.IsSystemStacktraceType("at (wrapper delegate-invoke) <Module>.invoke_void ()"));
            Assert.IsFalse(StackTraceUtility.IsSystemStacktraceType("at Game.Systemic.Run ()"));
            Assert.IsFalse(StackTraceUtility.IsSystemStacktraceType("System.String.Concat ()"));
            Assert.Throws<InvalidCastException>(() => StackTraceUtility.IsSystemStacktraceType(42));
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static string TraceFromHere(int count, string name, out int line)
        {
            line = new StackFrame(0, true).GetFileLineNumber() + 1;
            return StackTraceUtility.ExtractStackTrace();
        }

        [Test]
        public static void CurrentStackBeginsWithTheCallerAndNamesItsParameterTypes()
        {
            string folder = Path.GetDirectoryName(new StackFrame(0, true).GetFileName()) + "/";
            StackTraceUtility.SetProjectFolder(folder);
            try
            {
                int line;
                string trace = TraceFromHere(1, "x", out line);
                string first = trace.Substring(0, trace.IndexOf('\n'));
                Assert.AreEqual("VektuTests.Engine.StackTraceUtilityTests:TraceFromHere(Int32, String, Int32&) (at StackTraceUtilityTests.cs:" + line + ")", first);
                Assert.IsTrue(trace.Contains("\nVektuTests.Engine.StackTraceUtilityTests:CurrentStackBeginsWithTheCallerAndNamesItsParameterTypes() (at StackTraceUtilityTests.cs:"), trace);
                Assert.IsTrue(trace.EndsWith("\n"), "every frame ends its line");
            }
            finally
            {
                StackTraceUtility.SetProjectFolder("");
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void ThrowInner()
        {
            throw new ArgumentException("inner cause");
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void ThrowOuter()
        {
            try
            {
                ThrowInner();
            }
            catch (ArgumentException inner)
            {
                throw new InvalidOperationException("outer failure", inner);
            }
        }

        static Exception Caught(Action action)
        {
            try
            {
                action();
            }
            catch (Exception exception)
            {
                return exception;
            }
            return null;
        }

        [Test]
        public static void ExceptionTextNamesTheInnermostExceptionAndListsEveryLevel()
        {
            Exception exception = Caught(ThrowOuter);
            string message;
            string trace;
            StackTraceUtility.ExtractStringFromExceptionInternal(exception, out message, out trace);
            Assert.AreEqual("ArgumentException: inner cause", message);

            int inner = trace.IndexOf("ThrowInner", StringComparison.Ordinal);
            int rethrow = trace.IndexOf("Rethrow as InvalidOperationException: outer failure\n", StringComparison.Ordinal);
            int outer = trace.IndexOf("ThrowOuter", rethrow + 1, StringComparison.Ordinal);
            int current = trace.IndexOf("StackTraceUtilityTests:ExceptionTextNamesTheInnermostExceptionAndListsEveryLevel()", StringComparison.Ordinal);
            Assert.IsTrue(inner >= 0 && rethrow > inner && outer > rethrow && current > outer, trace);

            string whole = StackTraceUtility.ExtractStringFromException(exception);
            Assert.IsTrue(whole.StartsWith(message + "\n" + trace.Substring(0, rethrow)), whole);
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void ThrowAtKnownLine(out int line)
        {
            line = new StackFrame(0, true).GetFileLineNumber() + 1;
            throw new VektuException("from a known line");
        }

        [Test]
        public static void ExceptionLogFindsTheLineThatThrew()
        {
            string folder = Path.GetDirectoryName(new StackFrame(0, true).GetFileName()) + "/";
            StackTraceUtility.SetProjectFolder(folder);
            try
            {
                int line = 0;
                Exception exception = Caught(() => ThrowAtKnownLine(out line));
                string message;
                string trace;
                StackTraceUtility.ExtractStringFromExceptionInternal(exception, out message, out trace);
                string logForm = StackTraceUtility.PostprocessStacktrace(trace, true);
                Assert.IsTrue(logForm.StartsWith("VektuTests.Engine.StackTraceUtilityTests.ThrowAtKnownLine (System.Int32& line) (at StackTraceUtilityTests.cs:" + line + ")\n"), logForm);
                string path;
                Assert.AreEqual(line, LocationProbe.ExceptionLine(logForm, out path));
                Assert.AreEqual("StackTraceUtilityTests.cs", path);
            }
            finally
            {
                StackTraceUtility.SetProjectFolder("");
            }
        }

        [Test]
        public static void BlankMessageLeavesTheTypeNameAlone()
        {
            string message;
            string trace;
            StackTraceUtility.ExtractStringFromExceptionInternal(new VektuException("  "), out message, out trace);
            Assert.AreEqual("VektuException", message);
        }

        [Test]
        public static void OnlyExceptionsCanBeExtracted()
        {
            string message;
            string trace;
            Assert.Throws<ArgumentException>(() => StackTraceUtility.ExtractStringFromExceptionInternal(null, out message, out trace));
            Assert.Throws<ArgumentException>(() => StackTraceUtility.ExtractStringFromExceptionInternal("text", out message, out trace));
        }
    }
}
