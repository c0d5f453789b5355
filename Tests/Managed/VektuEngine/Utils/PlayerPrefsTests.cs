using VektuEngine;
using VektuTesting;

namespace VektuTests.Utils
{
    public class PlayerPrefsTests
    {
        public PlayerPrefsTests()
        {
            PlayerPrefs.DeleteAll();
        }

        struct TypeCase
        {
            public string what;
            public System.Action store;
            public int asInt;
            public float asFloat;
            public string asString;
            public TypeCase(string what, System.Action store, int asInt, float asFloat, string asString)
            {
                this.what = what;
                this.store = store;
                this.asInt = asInt;
                this.asFloat = asFloat;
                this.asString = asString;
            }
        }

        [Test]
        public void AValueIsReadOnlyAsItsOwnType()
        {
            TypeCase[] cases = {
                new TypeCase("an int", () => PlayerPrefs.SetInt("key", 5), 5, -1.5F, "default"),
                new TypeCase("a float", () => PlayerPrefs.SetFloat("key", 2.5F), -7, 2.5F, "default"),
                new TypeCase("a string", () => PlayerPrefs.SetString("key", "12"), -7, -1.5F, "12"),
                new TypeCase("nothing", () => PlayerPrefs.DeleteKey("key"), -7, -1.5F, "default"),
            };
            foreach (TypeCase c in cases)
            {
                c.store();
                Assert.AreEqual(c.asInt, PlayerPrefs.GetInt("key", -7), c.what + " as an int");
                Assert.AreEqual(c.asFloat, PlayerPrefs.GetFloat("key", -1.5F), c.what + " as a float");
                Assert.AreEqual(c.asString, PlayerPrefs.GetString("key", "default"),
                                c.what + " as a string");
            }
        }

        [Test]
        public void TheShortGettersDefaultToZeroAndEmpty()
        {
            Assert.AreEqual(0, PlayerPrefs.GetInt("missing"));
            Assert.AreEqual(0.0F, PlayerPrefs.GetFloat("missing"));
            Assert.AreEqual("", PlayerPrefs.GetString("missing"));
            Assert.IsNull(PlayerPrefs.GetString("missing", null));
            Assert.IsFalse(PlayerPrefs.HasKey("missing"), "reading creates no key");
        }

        [Test]
        public void KeysComeAndGo()
        {
            string key = "Spieler \u00E4 \u2713";
            PlayerPrefs.SetString(key, "Wert \u00FC \uD83D\uDE00");
            PlayerPrefs.SetInt("other", 1);
            Assert.IsTrue(PlayerPrefs.HasKey(key));
            Assert.AreEqual("Wert \u00FC \uD83D\uDE00", PlayerPrefs.GetString(key));
            PlayerPrefs.DeleteKey(key);
            Assert.IsFalse(PlayerPrefs.HasKey(key));
            Assert.IsTrue(PlayerPrefs.HasKey("other"));
            PlayerPrefs.Save();
            PlayerPrefs.DeleteAll();
            Assert.IsFalse(PlayerPrefs.HasKey("other"));
        }
    }
}
