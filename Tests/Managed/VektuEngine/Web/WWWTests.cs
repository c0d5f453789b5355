using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.Serialization;
using System.Security;
using System.Text;
using Thread = System.Threading.Thread;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Web
{
    public class WWWTests
    {
        const string Disposed = "WWW class has already been disposed.";
        const string CachedData = "WWWCached data can only be accessed using the assetBundle property!";

        static object CallPrivate(object target, string name, params object[] arguments)
        {
            BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;
            try
            {
                return typeof(WWW).GetMethod(name, flags).Invoke(target, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static Dictionary<string, string> Parse(string headers)
        {
            return (Dictionary<string, string>)CallPrivate(null, "ParseHTTPHeaderString", headers);
        }

        static int Occurrences(string text, string part)
        {
            int count = 0;
            for (int i = text.IndexOf(part); i != -1; i = text.IndexOf(part, i + part.Length))
                ++count;
            return count;
        }

        [Test]
        public void ADoneDownloadAnswersWithItsBody()
        {
            string url = WebProbe.URL("/files/text.txt");
            var www = new WWW(url);
            Assert.AreEqual(url, www.url);
            Assert.IsFalse(www.isDone);
            Assert.AreEqual(0, www.size, "nothing before the data is there");
            Assert.AreEqual(0, www.bytes.Length, "empty, not null");
            Assert.Throws<VektuException>(() => { string unused = www.text; });
            Assert.Throws<VektuException>(() => { var unused = www.responseHeaders; });
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            Assert.AreEqual("plain text", www.text);
            Assert.AreEqual("plain text", www.data);
            Assert.AreEqual(10, www.size);
            Assert.AreSequenceEqual(Encoding.ASCII.GetBytes("plain text"), www.bytes);
            Assert.IsNull(www.error);
            Assert.AreEqual(1.0F, www.progress);
            Assert.AreEqual(0, www.responseHeaders.Count, "this platform keeps no header text");
            Assert.AreEqual(ThreadPriority.Normal, www.threadPriority);
            www.threadPriority = ThreadPriority.Low;
            Assert.AreEqual(ThreadPriority.Low, www.threadPriority);
            www.Dispose();
        }

        [Test]
        public void AFailedDownloadHasAnError()
        {
            var www = new WWW("http://127.0.0.1:1/nothing");
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            Assert.IsNotNull(www.error);
            www.Dispose();
        }

        [Test]
        public void EveryGetterAfterDisposeRaisesTheDisposedError()
        {
            var www = new WWW(WebProbe.URL("/stall"));
            www.Dispose();
            www.Dispose();
            Assert.IsTrue(WebProbe.PumpUntilNoConnection(), "Dispose cancels the request");
            Action[] getters = {
                () => { bool unused = www.isDone; },
                () => { float unused = www.progress; },
                () => { float unused = www.uploadProgress; },
                () => { string unused = www.error; },
                () => { string unused = www.url; },
                () => { int unused = www.size; },
                () => { byte[] unused = www.bytes; },
                () => { string unused = www.text; },
                () => { var unused = www.responseHeaders; },
                () => { var unused = www.texture; },
                () => { var unused = www.audioClip; },
                () => { var unused = www.oggVorbis; },
                () => { var unused = www.assetBundle; },
                () => { var unused = www.threadPriority; },
                () => www.threadPriority = ThreadPriority.High,
                () => www.LoadImageIntoTexture(null),
                () => www.LoadVektuWeb(),
            };
            foreach (Action getter in getters)
            {
                var e = Assert.Throws<NullReferenceException>(getter);
                Assert.AreEqual(Disposed, e.Message);
            }
        }

        [Test]
        public void HeadersAreFlattenedIntoPairsAndSentOnlyWithABody()
        {
            Assert.IsNull(CallPrivate(null, "FlattenedHeadersFrom", new object[] {null}));
            var table = new Hashtable();
            table["X-One"] = 1;
            string[] flat = (string[])CallPrivate(null, "FlattenedHeadersFrom", table);
            Assert.AreSequenceEqual(new[] {"X-One", "1"}, flat);

            var www = (WWW)FormatterServices.GetUninitializedObject(typeof(WWW));
            string[] headers = {"X-Twice", "first", "X-Twice", "second", "X-Odd"};
            CallPrivate(www, "InitWWW", WebProbe.URL("/echo"), new byte[] {1}, headers);
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            Assert.AreEqual("second", WebProbe.LastRequestHeader("X-Twice"), "the later value");
            Assert.IsNull(WebProbe.LastRequestHeader("X-Odd"), "an odd last element is ignored");
            www.Dispose();

            table["X-Get"] = "no";
            www = new WWW(WebProbe.URL("/echo"), new byte[0], table);
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            Assert.AreEqual("GET", WebProbe.LastRequestMethod(), "a zero-length post");
            Assert.IsNull(WebProbe.LastRequestHeader("X-Get"));
            www.Dispose();

            www = new WWW(WebProbe.URL("/echo"), Encoding.ASCII.GetBytes("body"), null);
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            Assert.AreEqual("POST", WebProbe.LastRequestMethod());
            www.Dispose();
        }

        [Test]
        public void HeaderTextParsesIntoUpperCaseNames()
        {
            Dictionary<string, string> headers =
                Parse("HTTP/1.1 200 OK\r\nContent-Type: text/plain\nx-a: 1\r\nx-A: 2\r\nno separator\r\nEmpty: \r\n");
            Assert.AreEqual("HTTP/1.1 200 OK", headers["STATUS"]);
            Assert.AreEqual("text/plain", headers["CONTENT-TYPE"]);
            Assert.AreEqual("2", headers["X-A"], "a later line replaces the value");
            Assert.AreEqual("", headers["EMPTY"]);
            Assert.AreEqual(4, headers.Count);
            Assert.AreEqual("v", Parse("Name: v")["NAME"], "a first line that is no status line");
            Assert.Throws<ArgumentNullException>(() => Parse(null));
        }

        [Test]
        public void TheCharsetOfTheContentTypeChoosesTheTextEncoding()
        {
            string[][] cases = {
                // content type, encoding, log
                new[] {"text/plain; charset=iso-8859-1", "iso-8859-1", ""},
                new[] {"text/plain; CharSet = \"iso-8859-1\" ", "iso-8859-1", ""},
                new[] {"text/plain; charset='utf-16'", "utf-16", ""},
                new[] {"text/plain", "utf-8", ""},
                new[] {"text/plain; charset", "utf-8", ""},
                new[] {"text/plain; charset=no-such-set", "utf-8", "no-such-set"},
            };
            MethodInfo choose = typeof(WWW).GetMethod(
                "EncodingFromContentType", BindingFlags.NonPublic | BindingFlags.Static);
            foreach (string[] row in cases)
            {
                WebProbe.BeginConsole();
                var encoding = (Encoding)choose.Invoke(null, new object[] {row[0]});
                string console = WebProbe.EndConsole();
                Assert.AreEqual(row[1], encoding.WebName, row[0]);
                if (row[2] == "")
                    Assert.AreEqual("", console, row[0]);
                else
                    Assert.AreEqual(1, Occurrences(console, row[2]), console);
            }
        }

        [Test]
        public void ACachedDownloadAnswersOnlyWithItsAssetBundle()
        {
            var www = WWW.LoadFromCacheOrDownload(WebProbe.URL("/files/text.txt"), 1);
            Func<object>[] reads = {
                () => www.bytes,
                () => www.texture,
                () => www.audioClip,
                () => { www.LoadImageIntoTexture(null); return null; },
            };
            foreach (Func<object> read in reads)
            {
                WebProbe.BeginConsole();
                Assert.IsNull(read());
                Assert.IsTrue(WebProbe.EndConsole().Contains(CachedData));
            }
            www.Dispose();
        }

        [Test]
        public void OggVorbisWaitsForTheDownloadAndGetURLDoesNotWait()
        {
            var www = new WWW(WebProbe.URL("/stall"));
            WebProbe.BeginConsole();
            Assert.IsNull(www.oggVorbis);
            Assert.IsFalse(WebProbe.EndConsole().Contains("Streaming of 'ogg' on this platform is not supported"));
            www.Dispose();
            Assert.AreEqual("", WWW.GetURL(WebProbe.URL("/files/text.txt")));
            Assert.IsTrue(WebProbe.PumpUntilNoConnection());
        }

        [Test]
        public void LoadingAWebPlayerFileOnlyLogs()
        {
            string url = WebProbe.URL("/files/text.txt");
            var www = new WWW(url);
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            WebProbe.BeginConsole();
            www.LoadVektuWeb();
            Assert.IsTrue(WebProbe.EndConsole().Contains(
                "Requested loading vektu web file " + url + ". This will only be loaded in the web player."));
            www.Dispose();
        }

        [Test]
        public void ADownloadWithoutReadAccessRefusesItsBytes()
        {
            var www = (WWW)FormatterServices.GetUninitializedObject(typeof(WWW));
            WebProbe.MakeRestrictedDownload(www, WebProbe.URL("/files/text.txt"));
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            Action[] refused = {
                () => { byte[] unused = www.bytes; },
                () => { string unused = www.text; },
                () => www.LoadVektuWeb(),
            };
            foreach (Action read in refused)
            {
                var e = Assert.Throws<SecurityException>(read);
                Assert.AreEqual("No valid crossdomain policy available to allow access", e.Message);
            }
            Assert.AreEqual(10, www.size);
            www.Dispose();
        }

        static WWW Downloaded(string path)
        {
            var www = new WWW(WebProbe.URL(path));
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            return www;
        }

        [Test]
        public void DownloadedImagesBecomeNewTexturesAndOtherBytesThePlaceholder()
        {
            string[][] cases = {
                // path, texture, top-left texel, bottom-right texel
                new[] {"/files/image.png", "3x2 format 5 readable", "255 0 0 255", "255 255 255 255"},
                new[] {"/files/image.jpg", "16x8 format 3 readable", "200 200 200 255", "200 200 200 255"},
                // The red question mark on white.
                new[] {"/files/text.txt", "8x8 format 3 readable", "255 255 255 255", "255 255 255 255"},
            };
            foreach (string[] row in cases)
            {
                WWW www = Downloaded(row[0]);
                Texture2D texture = www.texture;
                Assert.AreEqual(row[1], WebProbe.TextureInfo(texture), row[0]);
                Assert.AreEqual(row[2], WebProbe.TexturePixel(texture, 0, 0), row[0]);
                string size = row[1].Substring(0, row[1].IndexOf(' '));
                int width = int.Parse(size.Split('x')[0]);
                int height = int.Parse(size.Split('x')[1]);
                Assert.AreEqual(row[3], WebProbe.TexturePixel(texture, width - 1, height - 1), row[0]);
                Assert.AreNotEqual(texture, www.texture, "each read makes a new texture");
                www.Dispose();
            }
            WWW placeholder = Downloaded("/files/text.txt");
            Assert.AreEqual("255 0 0 255", WebProbe.TexturePixel(placeholder.texture, 2, 0));
            placeholder.Dispose();
        }

        [Test]
        public void ADownloadNotDoneYetGivesThePlaceholder()
        {
            var www = new WWW(WebProbe.URL("/stall"));
            Assert.AreEqual("8x8 format 3 readable", WebProbe.TextureInfo(www.texture));
            www.Dispose();
            Assert.IsTrue(WebProbe.PumpUntilNoConnection());
        }

        [Test]
        public void ANonReadableTextureGivesUpItsPixelsAfterTheUpload()
        {
            WWW www = Downloaded("/files/image.png");
            Assert.AreEqual("3x2 format 5 not readable no pixels", WebProbe.TextureInfo(www.textureNonReadable));
            www.Dispose();
        }

        [Test]
        public void LoadImageIntoTextureReplacesTheImageOfTheTexture()
        {
            WWW png = Downloaded("/files/image.png");
            WWW jpeg = Downloaded("/files/image.jpg");
            Texture2D texture = png.texture;
            jpeg.LoadImageIntoTexture(texture);
            Assert.AreEqual("16x8 format 3 readable", WebProbe.TextureInfo(texture));
            Assert.AreEqual("200 200 200 255", WebProbe.TexturePixel(texture, 3, 5));
            Assert.Throws<NullReferenceException>(() => jpeg.LoadImageIntoTexture(null));
            png.Dispose();
            jpeg.Dispose();
        }

        [Test]
        public void ATextureOfADownloadWithoutReadAccessDeniesReadingItAndTheScreen()
        {
            var www = (WWW)FormatterServices.GetUninitializedObject(typeof(WWW));
            WebProbe.MakeRestrictedDownload(www, WebProbe.URL("/files/image.png"));
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            Texture2D texture = www.texture;
            Assert.AreEqual("3x2 format 5 readable read denied screen denied", WebProbe.TextureInfo(texture));
            WebProbe.AllowScreenReading();
            WWW open = Downloaded("/files/image.jpg");
            Texture2D loaded = open.texture;
            www.LoadImageIntoTexture(loaded);
            Assert.AreEqual("3x2 format 5 readable read denied screen denied", WebProbe.TextureInfo(loaded));
            WebProbe.AllowScreenReading();
            www.Dispose();
            open.Dispose();
        }

        // The finalizer runs on the runtime's finalizer thread: the running download stays until
        // the main thread ends its frame.
        [Test]
        public void TheFinalizersReleaseLeavesTheDownloadToTheMainThread()
        {
            var www = new WWW(WebProbe.URL("/stall"));
            var finalizer = new Thread(() => CallPrivate(www, "DestroyWWW", false));
            finalizer.Start();
            finalizer.Join();
            Assert.AreEqual(1, WebProbe.ConnectionCount(), "neither cancelled nor deleted there");
            WebProbe.EndFrame();
            Assert.AreEqual(0, WebProbe.ConnectionCount());
            var e = Assert.Throws<NullReferenceException>(() => { bool unused = www.isDone; });
            Assert.AreEqual(Disposed, e.Message);
        }
    }
}
