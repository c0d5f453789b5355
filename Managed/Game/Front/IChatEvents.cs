// The chat events the client hands on, on the main thread; the account's chat page takes them.
public interface IChatEvents
{
    void OnIrcConnected();
    void OnIrcDisconnected();
    void OnIrcMessage(string channel, string nick, string text);
    void OnIrcPrivateMessage(string nick, string text);
    void OnUserListReceved(string channel, string[] names);
    void OnIrcUserLeaved(string nick, string channel);
    void OnIrcUserQuit(string nick);
    void OnIrcUserJoined(string nick, string channel);
    void OnNickRegistered();
}
