using System.Collections;
using Brindle.Client.Parley;
using VektuEngine;

// A room of the service as the client knows it: from the lobby's list, as the room being entered,
// and as the current room. Its settings change on the server when they are written here.
public class Room
{
    const float DefaultSortRank = 100;

    public string name;
    public string[] propertiesListedInLobby = new string[0];
    // The lobby's reading of the name, the host's rank, the order's offset and, on the engine
    // networking, the master server's record of the host.
    public string[] nameFields;
    public float rank;
    public float orderOffset;
    public HostData hostData;
    public readonly Hashtable customProperties = new Hashtable();
    byte maxPlayersField;
    bool openField = true;
    bool visibleField = true;
    public bool removedFromList;
    public int playerCount;
    bool isLocalClientInside;

    public Room(string roomName, Hashtable properties)
    {
        name = roomName;
        CacheProperties(properties);
    }

    // The arguments win over the properties.
    public Room(string roomName, Hashtable properties, bool isVisible, bool isOpen, byte maxPlayers)
        : this(roomName, properties)
    {
        visibleField = isVisible;
        openField = isOpen;
        maxPlayersField = maxPlayers;
    }

    public bool IsLocalClientInside
    {
        get { return isLocalClientInside; }
        set { isLocalClientInside = value; }
    }

    public float sortRank
    {
        get { return rank == 0 ? DefaultSortRank : rank; }
    }

    public byte maxPlayers
    {
        get { return maxPlayersField; }
        set
        {
            SendSetting(value != maxPlayersField, GameProperties.MaxPlayers, value);
            maxPlayersField = value;
        }
    }

    public bool open
    {
        get { return openField; }
        set
        {
            SendSetting(value != openField, GameProperties.IsOpen, value);
            openField = value;
        }
    }

    public bool visible
    {
        get { return visibleField; }
        set
        {
            SendSetting(value != visibleField, GameProperties.IsVisible, value);
            visibleField = value;
        }
    }

    // The service applies set-properties to the room the client is in, so only the current room's
    // settings are sent; another room's change stays with this object.
    void SendSetting(bool changed, byte key, object value)
    {
        NetworkingPeer peer = ParleyNetwork.networkingPeer;
        if (!ReferenceEquals(this, ParleyNetwork.room))
        {
            if (peer != null)
                peer.DebugReturn(DebugLevel.Warning, "Room '" + name + "' is not the current room: its setting " + key +
                                                         " changes here only.");
            return;
        }
        if (changed && !ParleyNetwork.offlineMode && peer != null)
            peer.OpSetPropertyOfGame(key, value);
    }

    // The well-known byte keys, then the string keys; a removed room keeps its defaults, and a
    // value of another type than its key's is skipped with a warning.
    public void CacheProperties(Hashtable propertiesToCache)
    {
        if (propertiesToCache == null || propertiesToCache.Count == 0)
            return;
        bool removed;
        if (TryRead(propertiesToCache, GameProperties.Removed, out removed))
        {
            removedFromList = removed;
            if (removedFromList)
                return;
        }
        byte limit;
        if (TryRead(propertiesToCache, GameProperties.MaxPlayers, out limit))
            maxPlayersField = limit;
        bool isOpen;
        if (TryRead(propertiesToCache, GameProperties.IsOpen, out isOpen))
            openField = isOpen;
        bool isVisible;
        if (TryRead(propertiesToCache, GameProperties.IsVisible, out isVisible))
            visibleField = isVisible;
        byte count;
        if (TryRead(propertiesToCache, GameProperties.PlayerCount, out count))
            playerCount = count;
        customProperties.MergeStringKeys(propertiesToCache);
    }

    bool TryRead<T>(Hashtable properties, byte key, out T value)
    {
        value = default(T);
        if (!properties.ContainsKey(key))
            return false;
        object stored = properties[key];
        if (stored is T)
        {
            value = (T)stored;
            return true;
        }
        Debug.LogWarning("Skipped room '" + name + "' property " + key + ": " +
                         (stored == null ? "null" : "a " + stored.GetType().Name) + ", not a " + typeof(T).Name + ".");
        return false;
    }

    public Hashtable GetAllGameProperties()
    {
        var properties = new Hashtable();
        properties[GameProperties.IsOpen] = openField;
        properties[GameProperties.IsVisible] = visibleField;
        if (maxPlayersField != 0)
            properties[GameProperties.MaxPlayers] = maxPlayersField;
        properties.Merge(customProperties);
        return properties;
    }

    public override string ToString()
    {
        return string.Format("Room: '{0}' visible: {1} open: {2} max: {3} count: {4}\ncustomProps: {5}", name,
                             visibleField, openField, maxPlayersField, playerCount,
                             SupportClass.DictionaryToString(customProperties));
    }
}
