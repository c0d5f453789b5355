using VektuEngine;
using VektuTesting;

namespace GameFrontTests
{
    // The version list's entry of the platform against the build's version: only a greater number
    // at positions 2 and 3 raises the message.
    public class VersionCheckTests
    {
        public VersionCheckTests()
        {
            LoaderFixture.RegisterScripts();
        }

        [Test]
        public void OnlyANewerEntryRaisesTheMessage()
        {
            var cases = new object[][]
            {
                // list, platform index, build's version, message shown, refused
                new object[] {"0,1.20,1.30,1.40,1.50", 3, "1.12", true, false},
                new object[] {"0,1.20,1.30,1.40,1.50", 3, "1.40", false, false},
                new object[] {"0,1.20,1.30,1.40,1.50", 3, "1.41", false, false},
                new object[] {"0,1.20,1.30,9.05,1.50", 3, "1.12", false, false},
                new object[] {"0,1.20,1.30,1.40,1.50", 1, "1.12", true, false},
                new object[] {"0,1.20,1.30", 3, "1.12", false, true},
                new object[] {"0,1.20,1.30,1.4", 3, "1.12", false, true},
            };
            foreach (object[] c in cases)
            {
                using (var fixture = new LoaderFixture())
                {
                    fixture.loader.popup = fixture.holder.AddComponent<Popup>();
                    fixture.loader.popup.enabled = false;
                    fixture.loader.version = (string)c[2];
                    string refusal = LoaderGui.CheckVersion(fixture.loader, (string)c[0], (int)c[1]);
                    string what = c[0] + " at " + c[1] + " against " + c[2];
                    Assert.AreEqual((bool)c[3], fixture.loader.popup.enabled, what);
                    Assert.AreEqual((bool)c[4], refusal != null, what);
                    if ((bool)c[3])
                        Assert.IsTrue(fixture.loader.popup.text.Contains("1.12"), fixture.loader.popup.text);
                }
            }
        }

        [Test]
        public void ThePhoneReadsTheThirdEntry()
        {
            Assert.AreEqual(Application.isEditor ? 1 : 3, LoaderGui.PlatformVersionIndex);
        }
    }
}
