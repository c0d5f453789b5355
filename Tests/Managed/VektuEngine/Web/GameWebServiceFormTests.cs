using System.Security.Cryptography;
using System.Text;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Web
{
    // The engine's download object and form, as the game's web requests use them, against the
    // game's web service on its shipped fixtures: a GET without fields, url-encoded forms, signed
    // requests and a multipart form with a PNG part.
    public class GameWebServiceFormTests
    {
        const string Secret = "loopback-signing-text";

        // The lower-case hex MD5 of the text written twice, as the game signs its requests.
        static string Signature(string text)
        {
            byte[] hash = MD5.Create().ComputeHash(Encoding.ASCII.GetBytes(text + text));
            var hex = new StringBuilder();
            foreach (byte b in hash)
                hex.Append(b.ToString("x2"));
            return hex.ToString();
        }

        static WWW Done(WWW www)
        {
            Assert.IsTrue(WebProbe.PumpUntilDone(www));
            return www;
        }

        static WWW Post(string page, WWWForm form)
        {
            return Done(new WWW(WebProbe.GameWebURL("account/" + page), form));
        }

        static WWWForm Signed(string name, string password, int number)
        {
            var form = new WWWForm();
            form.AddField("name", name);
            form.AddField("password", password);
            form.AddField("number", number.ToString());
            form.AddField("signature", Signature(name + number + Secret));
            return form;
        }

        static WWWForm Login(string name, string password)
        {
            var form = new WWWForm();
            form.AddField("name", name);
            form.AddField("password", password);
            form.AddField("platform", "Phone");
            return form;
        }

        static bool IsSessionNumber(string text)
        {
            long unused;
            return long.TryParse(text, out unused) && unused > 0;
        }

        [Test]
        public void SiteDataAndLoginsAnswerAsTheFrontEndReadsThem()
        {
            Assert.AreEqual(WebProbe.GameWebURL("account/"), Done(new WWW(WebProbe.GameWebURL("site"))).text);
            Assert.IsTrue(IsSessionNumber(Post("login", Login("ada", "ada-secret-1")).text));
            Assert.AreEqual("Wrong name or password.", Post("login", Login("ada", "nope")).text);

            // A password with the form's escaped characters reaches the service unchanged.
            var register = new WWWForm();
            register.AddField("name", "erin");
            register.AddField("password", "p a+s%s&w=rd");
            Assert.AreEqual("Registered.", Post("register", register).text);
            Assert.IsTrue(IsSessionNumber(Post("login", Login("erin", "p a+s%s&w=rd")).text));
        }

        [Test]
        public void SignedRequestsAreAcceptedOnlyWithTheRightSignature()
        {
            WWWForm profile = Signed("ada", "ada-secret-1", 123);
            profile.AddField("player", "ada");
            Assert.AreEqual("ada#bob#6#Plays since the first map.#sniper", Post("profile", profile).text);

            WWWForm bob = Signed("ada", "ada-secret-1", 49999);
            bob.AddField("player", "bob");
            Assert.AreEqual("bob##2#New here.#", Post("profile", bob).text);

            var otherNumber = new WWWForm();
            otherNumber.AddField("name", "ada");
            otherNumber.AddField("password", "ada-secret-1");
            otherNumber.AddField("number", "124");
            otherNumber.AddField("signature", Signature("ada123" + Secret));
            otherNumber.AddField("player", "ada");
            WWWForm wrongPassword = Signed("ada", "bob-secret-2", 123);
            wrongPassword.AddField("player", "ada");
            // The download object hands a refusal's body over as its text, without an error.
            Assert.AreEqual("refused: bad signature", Post("profile", otherNumber).text);
            Assert.AreEqual("refused: unknown player", Post("profile", wrongPassword).text);
        }

        [Test]
        public void AScreenshotTravelsAsAPngFilePart()
        {
            byte[] png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 73, 72, 68, 82};
            int before = WebProbe.GameWebScreenshotCount();
            var form = new WWWForm();
            form.AddField("name", "ada");
            form.AddBinaryData("file", png);
            WWW www = Post("screenshot", form);
            Assert.IsTrue(string.IsNullOrEmpty(www.error), www.error);
            Assert.AreEqual("", www.text);
            Assert.AreEqual(before + 1, WebProbe.GameWebScreenshotCount());

            var notPng = new WWWForm();
            notPng.AddField("name", "ada");
            notPng.AddBinaryData("file", new byte[] {1, 2, 3});
            Assert.AreEqual("refused: the file part is not a PNG", Post("screenshot", notPng).text);
            Assert.AreEqual(before + 1, WebProbe.GameWebScreenshotCount());
        }
    }
}
