using System;
using System.Collections;
using System.Text;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Web
{
    public class WWWFormTests
    {
        static readonly byte[] PngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

        static string Boundary(WWWForm form)
        {
            string type = (string)form.headers["Content-Type"];
            int start = type.IndexOf("boundary=\"") + "boundary=\"".Length;
            return type.Substring(start, type.IndexOf('"', start) - start);
        }

        static string Latin(byte[] bytes)
        {
            return Encoding.GetEncoding("iso-8859-1").GetString(bytes);
        }

        [Test]
        public void TextFieldsAreUrlEncoded()
        {
            var form = new WWWForm();
            Assert.AreEqual(0, form.data.Length, "an empty form");
            form.AddField("name", "a b&c");
            form.AddField("n\u00e9", 42);
            Assert.AreEqual("name=a+b%26c&n%c3%a9=42", Encoding.ASCII.GetString(form.data));
            Hashtable headers = form.headers;
            Assert.AreEqual(1, headers.Count);
            Assert.AreEqual("application/x-www-form-urlencoded", headers["Content-Type"]);
        }

        [Test]
        public void TheBoundaryIsFortyLettersAndDigitsSharedByHeadersAndBody()
        {
            var form = new WWWForm();
            form.AddBinaryData("file", new byte[] {1, 2});
            string boundary = Boundary(form);
            Assert.AreEqual(40, boundary.Length);
            foreach (char c in boundary)
                Assert.IsTrue(c < 128 && char.IsLetterOrDigit(c), boundary);
            Assert.IsTrue(Latin(form.data).Contains("--" + boundary + "\r\n"));
            Assert.IsTrue(Latin(form.data).EndsWith("\r\n--" + boundary + "--\r\n"));
            Assert.AreEqual(Boundary(form), boundary, "every read");
            var other = new WWWForm();
            other.AddBinaryData("file", new byte[] {1});
            Assert.AreNotEqual(boundary, Boundary(other));
        }

        [Test]
        public void OneBinaryFieldMakesTheWholeFormMultipart()
        {
            var form = new WWWForm();
            form.AddField("text", "a b");
            form.AddBinaryData("blob", new byte[] {0, 0xFF, 13, 10});
            string b = Boundary(form);
            string expected =
                "\r\n--" + b + "\r\n" +
                "Content-Type: text/plain; charset=\"utf-8\"\r\n" +
                "Content-Disposition: form-data; name=\"text\"\r\n\r\n" +
                "a b" +
                "\r\n--" + b + "\r\n" +
                "Content-Type: application/octet-stream\r\n" +
                "Content-Disposition: form-data; name=\"blob\"; filename=\"blob.dat\"\r\n\r\n" +
                "\u0000\u00ff\r\n" +
                "\r\n--" + b + "--\r\n";
            Assert.AreEqual(expected, Latin(form.data));
            Assert.AreEqual("multipart/form-data; boundary=\"" + b + "\"", form.headers["Content-Type"]);
        }

        [Test]
        public void OnlyMoreThanEightBytesOfThePngSignatureMakeAnImage()
        {
            byte[] nine = new byte[9];
            Array.Copy(PngSignature, nine, 8);
            object[][] cases = {
                // data, file name given, type given, expected file name, expected type
                new object[] {nine, null, null, "shot.png", "image/png"},
                new object[] {PngSignature, null, null, "shot.dat", "application/octet-stream"},
                new object[] {nine, "mine.bin", "x/y", "mine.bin", "x/y"},
            };
            foreach (object[] row in cases)
            {
                var form = new WWWForm();
                form.AddBinaryData("shot", (byte[])row[0], (string)row[1], (string)row[2]);
                string body = Latin(form.data);
                Assert.IsTrue(body.Contains("filename=\"" + row[3] + "\""), body);
                Assert.IsTrue(body.Contains("Content-Type: " + row[4] + "\r\n"), body);
            }
            Assert.Throws<NullReferenceException>(() => new WWWForm().AddBinaryData("x", null));
        }

        [Test]
        public void NamesThatAreNotPlainAsciiBecomeEncodedWordsInMultipartBodies()
        {
            string[][] cases = {
                // name, as written in the part's header
                new[] {"plain", "plain"},
                new[] {"caf\u00e9", "=?utf-8?Q?caf=C3=A9?="},
                new[] {"a=?b", "=?utf-8?Q?a=3D=3Fb?="},
                new[] {"two words\u00e9", "=?utf-8?Q?two_words=C3=A9?="},
            };
            foreach (string[] row in cases)
            {
                var form = new WWWForm();
                form.AddBinaryData(row[0], new byte[] {1}, row[0]);
                string body = Latin(form.data);
                Assert.IsTrue(body.Contains("name=\"" + row[1] + "\"; filename=\"" + row[1] + "\""), body);
            }
        }

        [Test]
        public void FormsRoundTripThroughTheServer()
        {
            var plain = new WWWForm();
            plain.AddField("user", "a b&c=d");
            plain.AddField("score", 42);
            var multi = new WWWForm();
            multi.AddField("user", "a b&c=d");
            multi.AddBinaryData("blob", new byte[] {65, 0x0D, 0x0A, 66});
            object[][] cases = {
                new object[] {plain, "user=a b&c=d\nscore=42\n"},
                new object[] {multi, "user=a b&c=d\nblob=A\r\nB\n"},
            };
            foreach (object[] row in cases)
            {
                var form = (WWWForm)row[0];
                byte[] body = form.data;
                var www = new WWW(WebProbe.URL("/form"), form);
                Assert.IsTrue(WebProbe.PumpUntilDone(www));
                Assert.AreEqual((string)row[1], www.text);
                Assert.AreEqual("POST", WebProbe.LastRequestMethod());
                Assert.AreEqual((string)form.headers["Content-Type"], WebProbe.LastRequestHeader("Content-Type"));
                Assert.AreSequenceEqual(body, WebProbe.LastRequestBody(), "byte for byte");
                www.Dispose();
            }
        }
    }
}
