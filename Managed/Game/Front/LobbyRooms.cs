using System;
using System.Collections;
using System.Collections.Generic;
using VektuEngine;

// The lobby's list: the rooms of either back end as one kind, the filters a player's build and
// choices apply, the order that puts maps played least first, and the room quick join picks.
public static class LobbyRooms
{
    const float LowPingLimit = 100;
    const float LowPingOffset = 50;
    const float TouchBonus = 100;
    const float TouchPenalty = 50;

    // The engine networking's registered hosts in the list's order.
    public static Room[] FromHosts(HostData[] hosts)
    {
        var rooms = new List<Room>();
        if (hosts == null)
            return rooms.ToArray();
        foreach (HostData host in hosts)
        {
            if (host == null)
                continue;
            var room = new Room(host.gameName ?? "", new Hashtable(), true, true, (byte)(host.playerLimit & 0xff));
            room.playerCount = host.connectedPlayers & 0xff;
            room.hostData = host;
            rooms.Add(room);
        }
        return rooms.ToArray();
    }

    static string[] FilterWords(string filter)
    {
        return (filter ?? "").ToLowerInvariant().Split(' ', '*');
    }

    static bool ContainsAll(string name, string[] words)
    {
        string lower = (name ?? "").ToLowerInvariant();
        foreach (string word in words)
        {
            if (word.Length > 0 && !lower.Contains(word))
                return false;
        }
        return true;
    }

    // Lazily, the rooms that pass the filters with their fields, offset and rank set; a room whose
    // name or counts break the form is counted on the filter and left out.
    public static IEnumerable<Room> GetRooms(Room[] rooms, RoomFilter filter)
    {
        if (rooms == null)
            yield break;
        string[] words = FilterWords(filter.filter);
        foreach (Room room in rooms)
        {
            if (room == null)
                continue;
            room.orderOffset = 0;
            if (!ContainsAll(room.name, words))
                continue;
            string[] fields;
            float rank;
            string refusal = RoomName.Read(room.name, out fields, out rank);
            if (refusal == null && (room.playerCount < 0 || room.playerCount > room.maxPlayers))
                refusal = room.playerCount + " players of " + room.maxPlayers;
            if (refusal != null)
            {
                filter.Refuse(room.name, refusal);
                continue;
            }
            room.nameFields = fields;
            if (!Admits(fields, filter))
                continue;
            room.orderOffset = Offset(fields, filter);
            room.rank = rank;
            yield return room;
        }
    }

    static bool Admits(string[] fields, RoomFilter filter)
    {
        if (filter.kickedMaps != null && filter.kickedMaps.Contains(fields[RoomName.MapField]))
            return false;
        string versionField = fields[RoomName.VersionField];
        string prefix = versionField.Length < 4 ? versionField : versionField.Substring(0, 4);
        if (!(filter.version ?? "").StartsWith(prefix, StringComparison.Ordinal))
            return false;
        if (RoomName.HasMark(fields, RoomName.MobileMark) && !filter.touch && !filter.editor && !filter.moderator)
            return false;
        if (RoomName.HasMark(fields, RoomName.PrivateMark) && !OpensPrivate(fields, filter.filter))
            return false;
        return filter.findMap != null && filter.findMap(fields[RoomName.MapField]) != null;
    }

    static bool OpensPrivate(string[] fields, string filter)
    {
        return !string.IsNullOrEmpty(filter) &&
               fields[RoomName.TitleField].ToLowerInvariant().StartsWith(filter.ToLowerInvariant(), StringComparison.Ordinal);
    }

    static float Offset(string[] fields, RoomFilter filter)
    {
        float offset = 0;
        if (RoomName.HasMark(fields, RoomName.LowPingMark) && filter.realtime)
            offset += filter.avrgPing < LowPingLimit ? -LowPingOffset : LowPingOffset;
        if (RoomName.HasMark(fields, RoomName.MobileMark))
            offset += filter.touch ? -TouchBonus : TouchPenalty;
        return offset;
    }

    // The passing rooms by how often their map was played plus their offset, ties in list order.
    // Every room is read, and its offset set, before any key is compared.
    public static Room[] Order(IEnumerable<Room> passing, string mapsPlayed)
    {
        var played = new Dictionary<string, int>();
        foreach (string map in (mapsPlayed ?? "").Split(new[] {','}, StringSplitOptions.RemoveEmptyEntries))
        {
            int count;
            played.TryGetValue(map, out count);
            played[map] = count + 1;
        }
        var rooms = new List<Room>(passing);
        return StableOrder.Ascending(rooms, room =>
        {
            int count;
            played.TryGetValue(room.nameFields[RoomName.MapField], out count);
            return count + room.orderOffset;
        });
    }

    // A low-ping room refuses a player whose ping is high, unless the editor or a moderator.
    public static bool CantJoin(string[] fields, RoomFilter filter)
    {
        return RoomName.HasMark(fields, RoomName.LowPingMark) && filter.realtime && filter.avrgPing > LowPingLimit &&
               !filter.editor && !filter.moderator;
    }

    // The room nearest the player's rank with two free places or more, not survival; none when no
    // room qualifies.
    public static Room QuickJoin(Room[] shownRooms, float ownSortRank)
    {
        Room best = null;
        float bestKey = 0;
        if (shownRooms == null)
            return null;
        foreach (Room room in shownRooms)
        {
            if (room == null || room.maxPlayers - room.playerCount < 2 || room.nameFields == null ||
                room.nameFields.Length <= RoomName.GameTypeField ||
                room.nameFields[RoomName.GameTypeField] == GameType.Survival.ToString())
                continue;
            float key = Math.Abs(room.sortRank - ownSortRank) + room.orderOffset * 100;
            if (best == null || key < bestKey)
            {
                best = room;
                bestKey = key;
            }
        }
        return best;
    }

    // The search page's rooms: every room whose name holds the filter, unfiltered otherwise.
    public static Room[] Matching(Room[] rooms, string filter)
    {
        var found = new List<Room>();
        string lower = (filter ?? "").ToLowerInvariant();
        foreach (Room room in rooms ?? new Room[0])
        {
            if (room != null && (room.name ?? "").ToLowerInvariant().Contains(lower))
                found.Add(room);
        }
        return found.ToArray();
    }
}
