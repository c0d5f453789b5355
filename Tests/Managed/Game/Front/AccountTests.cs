using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

namespace GameFrontTests
{
    // The account's readers of the service's answers, its chat tabs and its skin choices, without
    // a service: hostile or truncated answers are refused and leave what was there.
    public class AccountTests
    {
        [Test]
        public void ProfilesAreReadOrRefused()
        {
            Account.ScoreView profile;
            Assert.IsNull(FrontEndReplies.ReadProfile("ada#bob|carl#6#kills 12#x", out profile));
            Assert.AreEqual("ada", profile.name);
            Assert.AreSequenceEqual(new[] {"bob", "carl"}, profile.friends);
            Assert.AreEqual(6f, profile.rank);
            Assert.AreEqual("kills 12", profile.info);
            Assert.AreEqual("x", profile.extra);
            foreach (string friends in new[] {"", "|", "|||"})
            {
                Assert.IsNull(FrontEndReplies.ReadProfile("ada#" + friends + "#0.5#i#e", out profile));
                Assert.AreEqual(0, profile.friends.Count, "friends \"" + friends + "\"");
                Assert.AreEqual(0.5f, profile.rank, "the rank is read in the invariant culture");
            }
            string[] refused = {null, "", "ada#bob#6#info", "ada#bob#six#info#e", "ada#bob#NaN#i#e", "ada#bob#1e39#i#e",
                                "ada#bob#6,5#i#e", new string('#', FrontEndReplies.MaxReplyLength + 1)};
            foreach (string text in refused)
            {
                Assert.IsNotNull(FrontEndReplies.ReadProfile(text, out profile), text == null ? "null" : text.Length > 40 ? "a long answer" : text);
                Assert.IsNull(profile);
            }
        }

        [Test]
        public void MapListsTakeThePlatformsRecords()
        {
            var maps = new List<MapStats>();
            string list = "http://h/a/HarbourPhonePlayer;12;30;4;1\r\nhttp://h/a/QuarryDesktopPlayer;1;2;3;4\r\n" +
                          "http://h/a/YardPhonePlayer;0;0;0;2\r\n";
            Assert.IsNull(FrontEndReplies.ReadMapList(list, "PhonePlayer", maps));
            Assert.AreEqual(2, maps.Count, "another platform's record and the empty last one are skipped");
            Assert.AreEqual("http://h/a/HarbourPhonePlayer", maps[0].mapName);
            Assert.AreSequenceEqual(new[] {12, 30, 4, 1}, new[] {maps[0].teamDeathMatchStat, maps[0].normalStat, maps[0].zombieStat, maps[0].offlineStat});
            string[] refused = {"a/YardPhonePlayer;1;2;3", "a/YardPhonePlayer;1;x;3;4", "a/YardPhonePlayer;1;2;3;4.5",
                                "ok/APhonePlayer;1;2;3;4\r\na/YardPhonePlayer"};
            foreach (string text in refused)
            {
                maps.Add(new MapStats());
                Assert.IsNotNull(FrontEndReplies.ReadMapList(text, "PhonePlayer", maps), text);
                Assert.AreEqual(0, maps.Count, "a refused list gives no records: " + text);
            }
            Assert.IsNull(FrontEndReplies.ReadMapList("b/YardDesktopPlayer;x", "PhonePlayer", maps), "another platform's damaged record is skipped");
        }

        [Test]
        public void ShortAnswersAreCheckedWhereTheyEnter()
        {
            string value;
            long number;
            int count;
            var cases = new object[][]
            {
                // reader, answer, accepted value (null: refused)
                new object[] {"login", " 123456789012 ", "123456789012"}, new object[] {"login", "Wrong name or password.", null},
                new object[] {"login", "99999999999999999999", null}, new object[] {"address", "http://127.0.0.1:5/account/", "http://127.0.0.1:5/account/"},
                new object[] {"address", "https://x.example/\n", "https://x.example/"}, new object[] {"address", "ftp://x/", null},
                new object[] {"address", "http://x/a b", null}, new object[] {"address", "http://" + new string('a', 200), null},
                new object[] {"address", "javascript:alert(1)", null}, new object[] {"channel", "eu", "eu"}, new object[] {"channel", "eur", null},
                new object[] {"channel", "e\u0001", null}, new object[] {"own", "10.0.0.5", "10.0.0.5"}, new object[] {"own", new string('1', 30), null},
                new object[] {"count", "3", "3"}, new object[] {"count", "-1", null}, new object[] {"count", "three", null}, new object[] {"count", "11", null},
            };
            foreach (object[] c in cases)
            {
                string answer = (string)c[1];
                string refusal;
                if ((string)c[0] == "login")
                {
                    refusal = FrontEndReplies.ReadLoginAnswer(answer, out number);
                    value = number.ToString();
                }
                else if ((string)c[0] == "address")
                    refusal = FrontEndReplies.ReadAddress(answer, out value);
                else if ((string)c[0] == "channel")
                    refusal = FrontEndReplies.ReadChannelCode(answer, out value);
                else if ((string)c[0] == "own")
                    refusal = FrontEndReplies.ReadOwnAddress(answer, out value);
                else
                {
                    refusal = FrontEndReplies.ReadCount(answer, 10, out count);
                    value = count.ToString();
                }
                string what = c[0] + " \"" + answer + "\"";
                if (c[2] == null)
                    Assert.IsNotNull(refusal, what);
                else
                {
                    Assert.IsNull(refusal, what);
                    Assert.AreEqual((string)c[2], value, what);
                }
            }
            Assert.AreEqual("Wrong.", FrontEndReplies.ReadLoginFailure("Wrong."));
            Assert.IsNull(FrontEndReplies.ReadLoginFailure(new string('w', FrontEndReplies.MaxLoginAnswerLength)), "a failure of 80 characters is not shown");
        }

        [Test]
        public void VersionEntriesCompareTheirTwoDigits()
        {
            string entry;
            Assert.IsNull(FrontEndReplies.ReadVersionEntry("0,1.05,2.07,1.12,1.09", 3, out entry));
            Assert.AreEqual("1.12", entry);
            foreach (string text in new[] {"0,1,2", "0,1,2,1.1", "0,1,2,1.x5", ""})
                Assert.IsNotNull(FrontEndReplies.ReadVersionEntry(text, 3, out entry), "\"" + text + "\"");
            var cases = new object[][]
            {
                new object[] {"1.12", "1.11", true}, new object[] {"1.12", "1.12", false}, new object[] {"9.11", "1.12", false},
                new object[] {"1.12a", "2.12", false}, new object[] {"1.20", "", true},
            };
            foreach (object[] c in cases)
                Assert.AreEqual((bool)c[2], FrontEndReplies.IsNewerVersion((string)c[0], (string)c[1]), c[0] + " against " + c[1]);
        }

        [Test]
        public void OfferedSkinsGrowWithTheRank()
        {
            var cases = new[] {new[] {3, 100, 3}, new[] {4, 0, 4}, new[] {5, 6, 4}, new[] {20, 3, 19}, new[] {12, 100, 4}};
            foreach (int[] c in cases)
                Assert.AreEqual(c[2], Account.OfferedSkins(c[0], new Account.ScoreView {rank = c[1] == 100 ? 0 : c[1]}.sortRank),
                    c[0] + " skins, rank " + c[1]);
        }

        [Test]
        public void SkinsNeverChosenAreDrawnOnEveryRead()
        {
            PlayerPrefs.DeleteAll();
            var profile = new Account.ScoreView();
            var seen = new HashSet<int>();
            for (int i = 0; i < 200; ++i)
                seen.Add(profile.T);
            Assert.IsTrue(seen.Count > 1 && seen.IsSubsetOf(new[] {0, 1, 2}), "between 0 and 2, drawn anew");
            profile.CT = 2;
            profile.T = 1;
            Assert.AreEqual(2, new Account.ScoreView().CT);
            Assert.AreEqual(1, new Account.ScoreView().T);
            PlayerPrefs.DeleteAll();
        }

        [Test]
        public void UserFiltersIgnoreLetterCase()
        {
            var users = new List<string> {"vk_Ada", "Bob", "vk_adam"};
            Assert.AreSequenceEqual(new[] {"vk_Ada", "vk_adam"}, Account.FilterUsers(users, "ADA"));
            Assert.AreEqual(3, Account.FilterUsers(users, "").Count);
            Assert.AreEqual("ada", Account.Trim("vk_ada"));
            Assert.AreEqual("bob", Account.Trim("bob"));
        }
    }
}
