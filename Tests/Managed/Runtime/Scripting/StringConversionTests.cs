using System;
using System.Text;
using VektuTesting;

namespace VektuTests.Scripting
{
    // Managed strings through MonoStringToCpp and MonoStringNew and back.
    public static class StringConversionTests
    {
        struct Case
        {
            public string name;
            public string text;
            public int utf8Bytes;

            public Case(string name, string text, int utf8Bytes)
            {
                this.name = name;
                this.text = text;
                this.utf8Bytes = utf8Bytes;
            }
        }

        static readonly Case[] RoundTrips = {
            new Case("empty", "", 0),
            new Case("ascii", "Player 1 joined", 15),
            new Case("256 ascii units, the direct copy", new string('a', 256), 256),
            new Case("257 ascii units, the runtime's conversion", new string('b', 257), 257),
            new Case("one non-ascii unit", "caf\u00e9", 5),
            new Case("non-ascii after 255 ascii units", new string('c', 255) + "\u00e9", 257),
            new Case("three-byte character", "\u2713 ok", 6),
            new Case("surrogate pair", "\ud83d\ude00", 4),
            new Case("control characters", "tab\tnew\nline", 12),
        };

        [Test]
        public static void TextSurvivesTheRoundTrip()
        {
            foreach (Case c in RoundTrips)
            {
                Assert.AreEqual(c.text, BindingProbe.EchoString(c.text), c.name);
                Assert.AreEqual(c.utf8Bytes, BindingProbe.Utf8ByteCount(c.text), c.name);
            }
        }

        [Test]
        public static void NullBecomesEmpty()
        {
            Assert.AreEqual("", BindingProbe.EchoString(null));
            Assert.AreEqual(0, BindingProbe.Utf8ByteCount(null));
        }

        [Test]
        public static void UnpairedSurrogateConvertsToEmptyText()
        {
            Assert.AreEqual(0, BindingProbe.Utf8ByteCount("ab\ud800cd"));
            Assert.AreEqual("", BindingProbe.EchoString("\udc00"));
        }

        [Test]
        public static void BytesAreReadUpToTheLengthOrTheFirstZero()
        {
            byte[] bytes = Encoding.UTF8.GetBytes("sm\u00f6rg\u00e5s");
            Assert.AreEqual("sm\u00f6rg\u00e5s", BindingProbe.StringFromUtf8(bytes, bytes.Length));
            Assert.AreEqual("sm", BindingProbe.StringFromUtf8(bytes, 2));
            Assert.AreEqual("", BindingProbe.StringFromUtf8(bytes, 0));
            byte[] withZero = { (byte)'o', (byte)'n', 0, (byte)'x' };
            Assert.AreEqual("on", BindingProbe.StringFromUtf8(withZero, withZero.Length));
        }

        [Test]
        public static void IllFormedUtf8BecomesEmpty()
        {
            byte[] cutSequence = { (byte)'a', 0xC3 };
            Assert.AreEqual("", BindingProbe.StringFromUtf8(cutSequence, cutSequence.Length));
            byte[] stray = { 0xFF, (byte)'b' };
            Assert.AreEqual("", BindingProbe.StringFromUtf8(stray, stray.Length));
        }

        [Test]
        public static void StringVectorBecomesOneElementPerString()
        {
            Assert.AreSequenceEqual(new[] { "alpha", "", "\u00df", "omega" },
                                    BindingProbe.SplitAtCommas("alpha,,\u00df,omega"));
            Assert.AreSequenceEqual(new[] { "" }, BindingProbe.SplitAtCommas(""));
        }
    }
}
