using System;
using System.Collections;
using System.Collections.Generic;

namespace LobbyBench
{
    // 500 rooms on eight maps, two of them kicked and one in ten of another version, and the two
    // ways of listing them (LobbyScriptBench.cpp).
    public static class LobbyBench
    {
        const int Rooms = 500;
        const string Filter = "yard mia";
        const string Version = "1.23.4";
        const string MapsPlayed = "Yard2,Yard5,Yard2,Depot,Yard7";
        static readonly string[] Maps = {"Yard1", "Yard2", "Yard3", "Yard4", "Yard5", "Yard6", "Yard7", "Depot"};
        static readonly List<string> Kicked = new List<string> {"Yard3", "Yard6"};

        static readonly Room[] rooms = MakeRooms();
        static string lastLobby = "";
        static string lastPlain = "";

        static Room[] MakeRooms()
        {
            var made = new Room[Rooms];
            for (int i = 0; i < Rooms; ++i)
            {
                string version = i % 10 == 9 ? "1.24" : "1.23";
                string title = (i % 3 == 0 ? "Mia" : "Bo") + i + " [vk]";
                string name = Maps[i % Maps.Length] + "|" + version + "|" + title + "|open|" + (i % 40) + "|Normal|" +
                              (10 + i % 89);
                made[i] = new Room(name, new Hashtable(), true, true, 16) {playerCount = i % 16};
            }
            return made;
        }

        // The lobby's own path.
        public static void Lobby()
        {
            var filter = new RoomFilter {filter = Filter, kickedMaps = Kicked, version = Version, findMap = name => name};
            Room[] shown = LobbyRooms.Order(LobbyRooms.GetRooms(rooms, filter), MapsPlayed);
            lastLobby = shown.Length == 0 ? "" : shown.Length + shown[0].name;
        }

        // The same names split, filtered and sorted by the same keys, nothing checked.
        public static void PlainSort()
        {
            string[] words = Filter.Split(' ', '*');
            var played = new Dictionary<string, int>();
            foreach (string map in MapsPlayed.Split(','))
                played[map] = played.ContainsKey(map) ? played[map] + 1 : 1;
            var kept = new List<KeyValuePair<int, Room>>();
            var keys = new List<int>();
            for (int i = 0; i < rooms.Length; ++i)
            {
                string lower = rooms[i].name.ToLowerInvariant();
                if (!lower.Contains(words[0]) || !lower.Contains(words[1]))
                    continue;
                string[] fields = rooms[i].name.Split('|');
                if (fields.Length < 5 || Kicked.Contains(fields[0]) || !Version.StartsWith(fields[1].Substring(0, 4)))
                    continue;
                float.Parse(fields[4]);
                int count;
                played.TryGetValue(fields[0], out count);
                kept.Add(new KeyValuePair<int, Room>(keys.Count, rooms[i]));
                keys.Add(count);
            }
            kept.Sort((a, b) => keys[a.Key] != keys[b.Key] ? keys[a.Key].CompareTo(keys[b.Key]) : a.Key.CompareTo(b.Key));
            lastPlain = kept.Count == 0 ? "" : kept.Count + kept[0].Value.name;
        }

        // 0 when both ways list the same rooms first.
        public static int Disagreements
        {
            get
            {
                Lobby();
                PlainSort();
                return lastLobby == lastPlain && lastLobby.Length > 0 ? 0 : 1;
            }
        }
    }
}
