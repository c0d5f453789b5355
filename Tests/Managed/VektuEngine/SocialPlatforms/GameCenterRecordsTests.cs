using System;
using System.Runtime.InteropServices;
using VektuEngine.SocialPlatforms.GameCenter;
using VektuTesting;

namespace VektuTests.SocialPlatforms
{
    // The records native code writes must keep the layout of its writers (pointer-sized
    // references, natural alignment).
    public class GameCenterRecordsTests
    {
        static readonly int P = IntPtr.Size;

        // Both the marshalled layout and the one the runtime keeps in arrays and boxes, which
        // native code writes; a record holding an object is only ever written in place.
        static void ExpectOffsets(Type record, string[] fields, int[] offsets)
        {
            bool marshalled = Array.Find(record.GetFields(), f => f.FieldType.IsSubclassOf(typeof(VektuEngine.Object))) == null;
            for (int i = 0; i < fields.Length; ++i)
            {
                string what = record.Name + "." + fields[i];
                Assert.AreEqual(offsets[i], SocialProbe.FieldOffset(record, fields[i]), what);
                if (marshalled)
                    Assert.AreEqual(offsets[i], (int)Marshal.OffsetOf(record, fields[i]), what);
            }
        }

        [Test]
        public static void RecordsHaveTheNativeLayout()
        {
            ExpectOffsets(typeof(GcScoreData),
                new[] { "m_Category", "m_Value", "m_Date", "m_FormattedValue", "m_PlayerID", "m_Rank" },
                new[] { 0, P, P + 8, 2 * P + 8, 3 * P + 8, 4 * P + 8 });
            Assert.AreEqual(5 * P + 8, Marshal.SizeOf(typeof(GcScoreData)));
            ExpectOffsets(typeof(GcAchievementData),
                new[] { "m_Identifier", "m_PercentCompleted", "m_Completed", "m_Hidden", "m_LastReportedDate" },
                new[] { 0, P, P + 8, P + 12, P + 16 });
            Assert.AreEqual(P + 24, Marshal.SizeOf(typeof(GcAchievementData)));
            ExpectOffsets(typeof(GcAchievementDescriptionData),
                new[] { "m_Identifier", "m_Title", "m_Image", "m_AchievedDescription", "m_UnachievedDescription", "m_Hidden", "m_Points" },
                new[] { 0, P, 2 * P, 3 * P, 4 * P, 5 * P, 5 * P + 4 });
            ExpectOffsets(typeof(GcUserProfileData),
                new[] { "userName", "userID", "isFriend", "image" },
                new[] { 0, P, 2 * P, 3 * P });
        }

        [Test]
        public static void RecordsConvertToTheApiObjects()
        {
            var score = new GcScoreData { m_Category = "c", m_Value = 1L << 40, m_Date = 60, m_FormattedValue = "f", m_PlayerID = "p", m_Rank = 3 }.ToScore();
            Assert.AreEqual(1L << 40, score.value);
            Assert.AreEqual(new DateTime(1970, 1, 1, 0, 1, 0, DateTimeKind.Utc), score.date);
            Assert.AreEqual("c", score.leaderboardID);
            Assert.AreEqual(3, score.rank);

            var achievement = new GcAchievementData { m_Identifier = "a", m_PercentCompleted = 42.5, m_Completed = 2, m_Hidden = 0 }.ToAchievement();
            Assert.IsTrue(achievement.completed, "any nonzero is completed");
            Assert.IsFalse(achievement.hidden);

            var profile = new GcUserProfileData { userName = "n", userID = "i", isFriend = 2 }.ToUserProfile();
            Assert.IsFalse(profile.isFriend, "only 1 is a friend");

            var profiles = new VektuEngine.SocialPlatforms.Impl.UserProfile[2];
            foreach (int index in new[] { -1, 2 })
                new GcUserProfileData { userID = "x" }.AddToArray(ref profiles, index);
            Assert.IsNull(profiles[0]);
            Assert.IsNull(profiles[1]);
            new GcUserProfileData { userID = "y" }.AddToArray(ref profiles, 1);
            Assert.AreEqual("y", profiles[1].id);
        }
    }
}
