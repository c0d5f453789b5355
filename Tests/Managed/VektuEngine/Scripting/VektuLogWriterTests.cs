using System;
using System.IO;
using System.Text;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Engine
{
    // VektuLogWriter hands managed text to the engine console unchanged.
    public static class VektuLogWriterTests
    {
        static string Captured(Action<TextWriter> write)
        {
            var writer = new VektuLogWriter();
            ConsoleCapture.Begin();
            write(writer);
            return ConsoleCapture.End();
        }

        [Test]
        public static void TextIsWrittenUnchangedEvenWithFormatCharacters()
        {
            Assert.AreEqual("100% done, %s %d %n\n", Captured(w => w.Write("100% done, %s %d %n\n")));
        }

        [Test]
        public static void CharactersAndLinesAreWritten()
        {
            Assert.AreEqual("x", Captured(w => w.Write('x')));
            Assert.AreEqual("line" + Environment.NewLine, Captured(w => w.WriteLine("line")));
            Assert.AreEqual("42", Captured(w => w.Write(42)));
        }

        [Test]
        public static void NonAsciiTextArrivesAsUtf8()
        {
            Assert.AreEqual("gr\u00fc\u00dfe \u2713 \ud83d\ude00", Captured(w => w.Write("gr\u00fc\u00dfe \u2713 \ud83d\ude00")));
            Assert.AreEqual("utf-8", new VektuLogWriter().Encoding.WebName);
        }

        [Test]
        public static void NullTextWritesNothing()
        {
            Assert.AreEqual("", Captured(w => w.Write((string)null)));
        }

        [Test]
        public static void InitializerRoutesConsoleOutputToTheEngineConsole()
        {
            TextWriter original = Console.Out;
            try
            {
                ClassLibraryInitializer.Init();
                ConsoleCapture.Begin();
                Console.Write("through the console");
                Console.Out.Flush();
                Assert.AreEqual("through the console", ConsoleCapture.End());
            }
            finally
            {
                Console.SetOut(original);
            }
        }
    }
}
