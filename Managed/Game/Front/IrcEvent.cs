// What one server line says to the chat client. Names and channels are checked; texts carry
// no CR, LF or NUL.
public enum IrcEventKind
{
    Connected,
    Ping,
    UserList,
    PrivateMessage,
    ChannelMessage,
    Part,
    Quit,
    Join,
    NickRegistered,
    // The server still holds the nick (433), as after a quick reconnection.
    NickInUse,
    // A line of a known kind whose nick or channel IRC does not allow; Text says which.
    Rejected,
}

public sealed class IrcEvent
{
    public readonly IrcEventKind kind;
    public readonly string nick;
    public readonly string channel;
    public readonly string text;
    public readonly string[] names;

    public IrcEvent(IrcEventKind kind, string nick = null, string channel = null, string text = null,
                    string[] names = null)
    {
        this.kind = kind;
        this.nick = nick;
        this.channel = channel;
        this.text = text;
        this.names = names;
    }
}
