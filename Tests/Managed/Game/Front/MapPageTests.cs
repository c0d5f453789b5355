using System.Collections.Generic;
using VektuTesting;

namespace GameFrontTests
{
    // The map page's sources: a map's name from its address, the map a room names and the list
    // the page offers for a kind of match.
    public class MapPageTests
    {
        static MapStats Map(string url, int normal = 0, bool local = false)
        {
            return new MapStats {mapName = url, normalStat = normal, local = local};
        }

        [Test]
        public void AMapIsNamedByItsFileWithoutExtension()
        {
            string[][] cases =
            {
                new[] {"http://127.0.0.1:8080/maps/Depot.PhonePlayer", "Depot"}, new[] {"Yard", "Yard"},
                new[] {"file:///data/maps/Depot.bundle", "Depot"}, new[] {"https://h/maps/Depot.PhonePlayer?v=2", "Depot"},
                new[] {"C:\\maps\\Mill.x", "Mill"}, new[] {"", ""}, new[] {null, ""}, new[] {"http://h/.hidden", ".hidden"},
            };
            foreach (string[] c in cases)
                Assert.AreEqual(c[1], MapSources.FileName(c[0]), c[0] ?? "null");
        }

        [Test]
        public void FindMapPrefersAListedMapAfterTheSkip()
        {
            var maps = new List<MapStats>
            {
                Map("http://h/maps/Mill.PhonePlayer"), Map("http://h/maps/Yard.PhonePlayer"), Map("http://h/maps/Depot.PhonePlayer"),
            };
            System.Func<string, bool> levels = name => name == "Yard" || name == "Mill";
            var cases = new object[][]
            {
                new object[] {"Yard", 0, "http://h/maps/Yard.PhonePlayer"}, new object[] {"Depot", 0, "http://h/maps/Depot.PhonePlayer"},
                new object[] {"Mill", 1, "Mill"}, new object[] {"Mill", 0, "http://h/maps/Mill.PhonePlayer"},
                new object[] {"Nowhere", 0, null}, new object[] {"", 0, null}, new object[] {"Yard", 9, "Yard"},
                new object[] {"Depot", -3, "http://h/maps/Depot.PhonePlayer"},
            };
            foreach (object[] c in cases)
                Assert.AreEqual((string)c[2], MapSources.FindMap((string)c[0], maps, (int)c[1], levels), c[0] + " skip " + c[1]);
            Assert.AreEqual("Yard", MapSources.FindMap("Yard", null, 0, levels));
        }

        [Test]
        public void TheMapListOrdersByTheKindsCounterOrKeepsLocalMaps()
        {
            var maps = new List<MapStats>
            {
                Map("a", 5), Map("b", 1, true), Map("c", 9), null, Map("d", 5, true), Map("e", 9),
            };
            var cases = new object[][]
            {
                new object[] {true, 0, "c,e,a,d,b"}, new object[] {true, 2, "c,e,d"}, new object[] {false, 3, "b,d"},
            };
            foreach (object[] c in cases)
            {
                var names = new List<string>();
                foreach (MapStats map in MapSources.MapList(maps, (bool)c[0], (int)c[1], GameType.Normal))
                    names.Add(map.mapName);
                Assert.AreEqual((string)c[2], string.Join(",", names.ToArray()), "online " + c[0] + " skip " + c[1]);
            }
        }
    }
}
