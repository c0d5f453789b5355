using System.Text;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Web
{
    public class WWWTranscoderTests
    {
        static byte[] Ascii(string text)
        {
            return Encoding.ASCII.GetBytes(text);
        }

        [Test]
        public void EncodingEscapesWithTheDigitCaseOfItsForm()
        {
            object[][] cases = {
                // input, URL form, quoted-printable form
                new object[] {new byte[] {32}, "+", "_"},
                new object[] {new byte[] {0x0A}, "%0a", "=0A"},
                new object[] {new byte[] {0xC3}, "%c3", "=C3"},
                new object[] {Ascii("a&b=c%d+e"), "a%26b%3dc%25d%2be", "a=26b=3Dc=25d=2Be"},
                new object[] {Ascii("q?_"), "q%3f_", "q=3F=5F"},
                new object[] {new byte[0], "", ""},
            };
            foreach (object[] row in cases)
            {
                byte[] input = (byte[])row[0];
                Assert.AreEqual((string)row[1], Encoding.ASCII.GetString(WWWTranscoder.URLEncode(input)));
                Assert.AreEqual((string)row[2], Encoding.ASCII.GetString(WWWTranscoder.QPEncode(input)));
            }
        }

        [Test]
        public void DecodingCopiesShortEscapesAndTurnsBadOnesIntoQuestionMarks()
        {
            string[][] cases = {
                // input, decoded
                new[] {"%4", "%4"},
                new[] {"a%", "a%"},
                new[] {"%zz", "?"},
                new[] {"%4z", "?"},
                new[] {"%4a", "J"},
                new[] {"%4A", "J"},
                new[] {"a+b", "a b"},
                new[] {"%e2%82%ac", "\u20ac"},
            };
            foreach (string[] row in cases)
                Assert.AreEqual(row[1], WWWTranscoder.URLDecode(row[0]), row[0]);
            Assert.AreEqual("a b=", WWWTranscoder.QPDecode("a_b=3D"));
        }

        [Test]
        public void EncodedTextDecodesBackUnchanged()
        {
            string text = "name=a b&c+d%e?\u00e9\u20ac\n";
            Assert.AreEqual(text, WWWTranscoder.URLDecode(WWWTranscoder.URLEncode(text)));
            Assert.AreEqual(text, WWWTranscoder.QPDecode(WWWTranscoder.QPEncode(text)));
        }

        [Test]
        public void SevenBitCleanAcceptsOnlyPrintableAscii()
        {
            Assert.IsTrue(WWWTranscoder.SevenBitClean(""));
            Assert.IsTrue(WWWTranscoder.SevenBitClean(" ~azAZ09"));
            Assert.IsFalse(WWWTranscoder.SevenBitClean("a\tb"), "a tab");
            Assert.IsFalse(WWWTranscoder.SevenBitClean("\u00e9"));
            Assert.IsFalse(WWWTranscoder.SevenBitClean(new byte[] {127}));
        }

        [Test]
        public void EscapingURLsKeepsNullEmptyAndUnescapedTextAsTheyAre()
        {
            Assert.IsNull(WWW.EscapeURL(null));
            Assert.AreEqual("", WWW.EscapeURL(""));
            Assert.AreEqual("a+b%26c", WWW.EscapeURL("a b&c"));
            Assert.IsNull(WWW.UnEscapeURL(null));
            string plain = "plain/text";
            Assert.IsTrue(object.ReferenceEquals(plain, WWW.UnEscapeURL(plain)), "the same object");
            Assert.AreEqual("a b&c", WWW.UnEscapeURL("a+b%26c"));
            Assert.AreEqual("\u00e9", WWW.UnEscapeURL("%e9", Encoding.GetEncoding("iso-8859-1")));
        }
    }
}
