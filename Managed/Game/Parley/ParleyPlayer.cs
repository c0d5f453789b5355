using System.Collections;
using VektuEngine;

// A player of the current room, the local one included, known by the actor number the server
// assigned; equal to any player object of the same number.
public class ParleyPlayer
{
    const string PlaceholderAddress = "0.0.0.0";

    public string name = "";
    public readonly Hashtable customProperties = new Hashtable();
    int actorID = -1;
    public readonly bool isLocal;

    public ParleyPlayer(bool isLocal, int actorID, string name)
    {
        this.isLocal = isLocal;
        this.actorID = actorID;
        this.name = name;
    }

    public int ID
    {
        get { return actorID; }
    }

    public bool isMasterClient
    {
        get { return ParleyNetwork.networkingPeer != null && ParleyNetwork.networkingPeer.masterClient == this; }
    }

    public string guid
    {
        get { return ToString(); }
    }

    public string ipAddress
    {
        get { return PlaceholderAddress; }
    }

    public string externalIP
    {
        get { return PlaceholderAddress; }
    }

    public int port
    {
        get { return -1; }
    }

    public int externalPort
    {
        get { return -1; }
    }

    // Only the local player's number changes: the others' are the server's.
    public void ChangeLocalID(int newID)
    {
        if (!isLocal)
        {
            Debug.LogError("Only the local player's actor number changes; player " + actorID + " keeps its own.");
            return;
        }
        actorID = newID;
    }

    // The name from byte key 255 and the string-keyed entries; a name of another type than a
    // string is skipped with a warning.
    public void CacheProperties(Hashtable properties)
    {
        if (properties == null || properties.Count == 0)
            return;
        if (properties.ContainsKey(ActorProperties.PlayerName))
        {
            object value = properties[ActorProperties.PlayerName];
            if (value == null || value is string)
                name = (string)value;
            else
                Debug.LogWarning("Skipped player " + actorID + "'s name: a " + value.GetType().Name + ", not a string.");
        }
        customProperties.MergeStringKeys(properties);
    }

    public override string ToString()
    {
        return name;
    }

    public override bool Equals(object obj)
    {
        var other = obj as ParleyPlayer;
        return other != null && GetHashCode() == other.GetHashCode();
    }

    public override int GetHashCode()
    {
        return ID;
    }

    public static ParleyPlayer Find(int ID)
    {
        foreach (ParleyPlayer player in ParleyNetwork.playerList)
        {
            if (player.ID == ID)
                return player;
        }
        return null;
    }
}
