using VektuEngine;
using VektuTesting;

namespace GameFrontTests
{
    // The map record: its counters by kind of match and the map list's lines.
    public class MapStatsTests
    {
        [Test]
        public void EachKindOfMatchReadsItsCounter()
        {
            var map = new MapStats {teamDeathMatchStat = 1, normalStat = 2, zombieStat = 3, offlineStat = 4};
            var cases = new object[][]
            {
                new object[] {GameType.Survival, 3}, new object[] {GameType.ZombieMatch, 3},
                new object[] {GameType.TeamDeathMatch, 1}, new object[] {GameType.Normal, 2},
                new object[] {GameType.Offline, 4}, new object[] {(GameType)17, 4},
            };
            foreach (object[] c in cases)
                Assert.AreEqual((int)c[1], map.GetStats((GameType)c[0]), c[0].ToString());
            Assert.AreEqual(0, new MapStats().GetStats(GameType.Normal), "a new or local record counts nothing");
        }

        [Test]
        public void AListLineGivesARecord()
        {
            MapStats map = MapStats.Parse("http://127.0.0.1/maps/yard.bundle;5;7;11;13");
            Assert.AreEqual("http://127.0.0.1/maps/yard.bundle", map.mapName);
            Assert.IsFalse(map.local);
            Assert.AreEqual(5, map.teamDeathMatchStat);
            Assert.AreEqual(7, map.normalStat);
            Assert.AreEqual(11, map.zombieStat);
            Assert.AreEqual(13, map.offlineStat);
        }

        [Test]
        public void HostileLinesGiveNoRecord()
        {
            string[] lines =
            {
                null, "", "yard", "yard;1;2;3", "yard;1;2;3;4;5", ";1;2;3;4", "yard;-1;2;3;4", "yard;+1;2;3;4",
                "yard;1;2;3;99999999999", "yard;1;2; 3;4", "yard;1;2;3;4\r", "ya\0rd;1;2;3;4", "yard;0x1;2;3;4",
                "yard;1.5;2;3;4", "yard;١;2;3;4", new string('m', MapStats.MaxNameLength + 1) + ";1;2;3;4",
            };
            foreach (string line in lines)
                Assert.IsNull(MapStats.Parse(line), line == null ? "null" : "\"" + line.Replace("\0", "\\0") + "\"");
            Assert.IsNotNull(MapStats.Parse(new string('m', MapStats.MaxNameLength) + ";0;0;0;2147483647"));
        }
    }
}
