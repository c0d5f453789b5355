using System;
using System.Collections.Generic;

// What the lobby's filters read of the player and the menu, and what they refused on the way.
public sealed class RoomFilter
{
    public string filter = "";
    public IList<string> kickedMaps = new List<string>();
    public string version = "";
    public bool touch;
    public bool editor;
    public bool moderator;
    public bool realtime = true;
    public float avrgPing;
    // The map's address or level for a map name, or null when there is none to load.
    public Func<string, string> findMap = name => null;
    public int refused;
    public string firstRefusal;

    public void Refuse(string name, string reason)
    {
        if (refused++ == 0)
            firstRefusal = "\"" + RoomName.CleanTitle(name == null ? "" : name.Length > 40 ? name.Substring(0, 40) : name) +
                           "\": " + reason;
    }
}
