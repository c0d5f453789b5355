using System;
using VektuEngine;

// The chat tabs the chat client fills, on the main thread. An event for a channel that is not a
// tab comes from a server that sent more than was asked: it is dropped with a warning.
public partial class Account
{
    public const int MaxChannelText = 1000;
    const string NickSeparator = ": ";

    Channel FindChannel(string name)
    {
        return channels.Find(channel => channel.name == name);
    }

    Channel RequireChannel(string name, string what)
    {
        Channel channel = FindChannel(name);
        if (channel == null)
            Debug.LogWarning("Account: " + what + " for the channel \"" + name + "\", which is not open");
        return channel;
    }

    string OwnNick
    {
        get { return irc != null ? irc.ircNick : GameNames.Chat.NickPrefix + _Loader.playerName; }
    }

    public void JoinChannel(string name)
    {
        int index = channels.FindIndex(channel => channel.name == name);
        if (index >= 0)
        {
            selectedChannel = index;
            return;
        }
        var added = new Channel();
        added.name = name;
        channels.Add(added);
        selectedChannel = channels.Count - 1;
        if (irc != null)
            irc.Join(name);
    }

    public void OnIrcConnected()
    {
        ircConnectTime = Time.time;
        _Loader.timer.AddMethod(LoginDelayMs, JoinChannels);
    }

    void JoinChannels()
    {
        if (irc != null)
            irc.Login(_Loader.playerPassword);
        JoinChannel(GameNames.Chat.MainChannel);
        string regional = GameNames.Chat.RegionalPrefix + _Loader.channelCode;
        JoinChannel(regional);
        channelInput = regional;
        if (Android)
            JoinChannel(GameNames.Chat.TouchChannel);
        JoinChannel(_Loader.playerName);
        currentChannel = channels[selectedChannel];
        selectedChannel = 0;
    }

    public void OnIrcMessage(string channel, string nick, string text)
    {
        Channel found = RequireChannel(channel, "a message");
        if (found == null)
            return;
        found.unread++;
        found.text += Trim(nick) + NickSeparator + text + FrontEndReplies.RecordSeparator;
        if (found.text.Length > MaxChannelText)
            found.text = found.text.Substring(found.text.Length - MaxChannelText);
    }

    public void OnIrcUserJoined(string nick, string channel)
    {
        if (nick == OwnNick)
            return;
        Channel found = RequireChannel(channel, "a join");
        if (found != null)
            found.users.Add(nick);
    }

    public void OnIrcUserLeaved(string nick, string channel)
    {
        if (nick == OwnNick)
            return;
        Channel found = RequireChannel(channel, "a part");
        if (found != null && !found.users.Remove(nick))
            Debug.LogWarning("Account: " + nick + " left " + channel + " without being listed there");
    }

    public void OnIrcUserQuit(string nick)
    {
        bool listed = false;
        foreach (Channel channel in channels)
            listed |= channel.users.RemoveAll(user => user == nick) > 0;
        if (!listed)
            Debug.LogWarning("Account: " + nick + " quit without being listed in a channel");
    }

    public void OnUserListReceved(string channel, string[] nicks)
    {
        Channel found = RequireChannel(channel, "a user list");
        if (found != null && nicks != null)
            found.users.AddRange(nicks);
    }

    public void OnIrcDisconnected()
    {
        channels.Clear();
        ircConnectTime = float.MaxValue;
    }

    public void OnIrcPrivateMessage(string nick, string text)
    {
    }

    public void OnNickRegistered()
    {
        nickRegistered = true;
    }
}
