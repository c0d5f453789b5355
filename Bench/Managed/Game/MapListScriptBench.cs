using System;
using System.Collections.Generic;
using System.Text;

namespace MapListBench
{
    // A map list of 1,000 records, one in ten of another platform, and the two ways of reading it
    // (MapListScriptBench.cpp).
    public static class MapListBench
    {
        const string Platform = "PhonePlayer";
        const int Records = 1000;

        static readonly string list = MakeList();
        static readonly List<MapStats> maps = new List<MapStats>();
        static int lastAccount;
        static int lastSplit;
        static long counted;

        static string MakeList()
        {
            var text = new StringBuilder();
            for (int i = 0; i < Records; ++i)
            {
                string platform = i % 10 == 9 ? "DesktopPlayer" : Platform;
                text.Append("http://127.0.0.1:8080/maps/Map").Append(i).Append(platform).Append(';').Append(i % 97)
                    .Append(';').Append(i * 3).Append(';').Append(i % 7).Append(';').Append(i / 3).Append("\r\n");
            }
            return text.ToString();
        }

        // The account's own reader.
        public static void Account()
        {
            FrontEndReplies.ReadMapList(list, Platform, maps);
            lastAccount = maps.Count;
        }

        // The same records split and parsed as they come, without a check.
        public static void StringSplit()
        {
            var read = new List<MapStats>();
            foreach (string record in list.Split(new[] {"\r\n"}, StringSplitOptions.None))
            {
                string[] fields = record.Split(';');
                if (!fields[0].EndsWith(Platform, StringComparison.Ordinal))
                    continue;
                var map = new MapStats();
                map.mapName = fields[0];
                map.teamDeathMatchStat = int.Parse(fields[1]);
                map.normalStat = int.Parse(fields[2]);
                map.zombieStat = int.Parse(fields[3]);
                map.offlineStat = int.Parse(fields[4]);
                counted += map.offlineStat;
                read.Add(map);
            }
            lastSplit = read.Count;
        }

        // 0 when both ways read the same number of records.
        public static int Disagreements
        {
            get
            {
                Account();
                StringSplit();
                return lastAccount == lastSplit && lastAccount == Records - Records / 10 ? 0 : 1;
            }
        }
    }
}
