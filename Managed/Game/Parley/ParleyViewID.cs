// The networked identity of a view: a number within its creator's range of MaxViewIds, or the
// whole ID when there is no creator. The owner is derived from the ID on every read, so an ID
// built from a bare number still resolves to the player whose range holds it.
public class ParleyViewID
{
    public readonly ParleyPlayer creator;
    public readonly int number;

    public ParleyViewID(int number, ParleyPlayer creator)
    {
        this.number = number;
        this.creator = creator;
    }

    // An ID read back from its integer. A creator who is not in the room still owns the ID's
    // range: the ID keeps its actor part and stays a player's ID rather than becoming the scene
    // view of its bare number.
    internal static ParleyViewID FromWholeID(int id)
    {
        int actorNumber = id / ParleyNetwork.MaxViewIds;
        ParleyPlayer creator = actorNumber > 0 ? ParleyPlayer.Find(actorNumber) : null;
        if (creator == null)
            return new ParleyViewID(id, null);
        return new ParleyViewID(id % ParleyNetwork.MaxViewIds, creator);
    }

    public static ParleyViewID unassigned
    {
        get { return new ParleyViewID(-1, null); }
    }

    public int ID
    {
        get { return creator == null ? number : creator.ID * ParleyNetwork.MaxViewIds + number; }
    }

    public ParleyPlayer owner
    {
        get { return ParleyPlayer.Find(ID / ParleyNetwork.MaxViewIds); }
    }

    public bool isMine
    {
        get
        {
            ParleyPlayer player = owner;
            return player != null && player.isLocal;
        }
    }

    public override string ToString()
    {
        return ID.ToString();
    }

    public override bool Equals(object obj)
    {
        var other = obj as ParleyViewID;
        return other != null && other.ID == ID;
    }

    public override int GetHashCode()
    {
        return ID;
    }
}
