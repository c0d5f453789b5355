using System;
using System.Collections.Generic;
using VektuEngine;

// The account's windows: the login panel the menu draws in its own layout, and the account
// window with its chat, profile and skin pages.
public partial class Account
{
    const int MaxNameInput = 20;
    const int MaxCodeInput = 5;
    const int MaxTouchUsers = 20;
    const float EmailRowDelay = 150;
    const string FeaturedPlayer = "ada";
    const string WaitingText = "Please wait...";
    const string ChatHint = "Nobody else is here; try another channel.";

    public void OnGUI()
    {
        if (_Loader == null || (_Loader.popup != null && _Loader.popup.enabled))
            return;
        GUI.skin = _Loader.GetSkin();
        DrawWindow(600, 600, _Loader.title + " - " + _Loader.version + " " + _Loader.buildDate, Window, WindowEnum.Account);
    }

    public void Window(int id)
    {
        if (page == 0)
            UpdateChat();
        else if (page == 1)
            UpdateAccountInfo();
        else if (page == 3)
            SelectChar();
    }

    public void UpdateLogin()
    {
        if (!siteLoaded)
            return;
        if (loggedIn)
            DrawLoggedIn();
        else
            DrawLoginForm();
        if (string.IsNullOrEmpty(_Loader.portalIdentity))
            _Loader.AutoLogin = GUILayout.Toggle(_Loader.AutoLogin, "Log in automatically");
        else
            _Loader.loginWithKg = GUILayout.Toggle(_Loader.loginWithKg, "Log in through the portal");
    }

    void DrawLoggedIn()
    {
        GUILayout.BeginHorizontal();
        GUILayout.Label("Logged in as " + _Loader.playerName);
        if (Button("Account"))
        {
            page = 0;
            enabled = true;
        }
        if (Button("Logout"))
            Logout();
        GUILayout.EndHorizontal();
    }

    void DrawLoginForm()
    {
        if (loginRequest != null && loginRequest.isDone && !string.IsNullOrEmpty(loginRequest.error))
        {
            _Loader.ShowMessage(loginRequest.error);
            loginRequest = null;
        }
        if (loginRequest != null && !loginRequest.isDone)
        {
            GUILayout.Label(WaitingText);
            return;
        }
        GUILayout.BeginHorizontal();
        GUILayout.Label("Name", GUILayout.ExpandWidth(false));
        _Loader.playerName = GUILayout.TextField(_Loader.playerName, MaxNameInput);
        GUILayout.EndHorizontal();
        GUILayout.BeginHorizontal();
        GUILayout.Label("Password", GUILayout.ExpandWidth(false));
        string password = GUILayout.PasswordField(_Loader.playerPassword, '*', MaxNameInput);
        if (password != _Loader.playerPassword)
            _Loader.playerPassword = password;
        GUILayout.EndHorizontal();
        GUILayout.BeginHorizontal();
        if (Button("Login", GUILayout.ExpandWidth(false)))
            LoginAccount();
        if (Button("Register", GUILayout.ExpandWidth(false)))
            loginRequest = Register();
        GUILayout.EndHorizontal();
    }

    void UpdateChat()
    {
        GUILayout.BeginHorizontal();
        if (Button("Close", GUILayout.ExpandWidth(false)))
            enabled = false;
        findInput = GUILayout.TextField(findInput, GUILayout.MaxWidth(60));
        if (Button("Profile", GUILayout.ExpandWidth(false)) && findInput.Length > 0)
            DownloadInfo(findInput);
        if (channels.Count == 0)
        {
            // The reader thread may end between the layout event and the events after it: the
            // controls follow what the layout event saw, or the layout no longer fits them.
            if (Event.current == null || Event.current.type == EventType.Layout)
                chatReaderSeenRunning = irc != null && irc.readerRunning;
            GUILayout.Label(chatReaderSeenRunning ? "Connecting to the chat..." : "Not connected", GUILayout.ExpandWidth(false));
            if (irc != null && !chatReaderSeenRunning && Button("Connect"))
                irc.Start2();
            GUILayout.EndHorizontal();
            return;
        }
        selectedChannel = Mathf.Clamp(selectedChannel, 0, channels.Count - 1);
        DrawChannelControls();
        GUILayout.EndHorizontal();
        GUILayout.BeginHorizontal();
        GUILayout.Label("Channels", GUILayout.ExpandWidth(false));
        selectedChannel = GUILayout.Toolbar(selectedChannel, TabTexts(), GUILayout.ExpandWidth(false));
        GUILayout.EndHorizontal();
        GUILayout.BeginHorizontal();
        bool send = DrawChatColumn();
        DrawUsersColumn();
        GUILayout.EndHorizontal();
        if ((send || (Event.current != null && Event.current.keyCode == KeyCode.Return)) && chatInput.Length > 0)
            SendChat();
    }

    void DrawChannelControls()
    {
        channelInput = GUILayout.TextField(channelInput, GUILayout.MaxWidth(60));
        if (Button("Join", GUILayout.ExpandWidth(false)) && channelInput.Length > 0)
        {
            JoinChannel(channelInput);
            channelInput = "";
        }
        Channel selected = channels[selectedChannel];
        if (CanLeave(selected.name) && Button("Leave", GUILayout.ExpandWidth(false)))
        {
            if (irc != null)
                irc.Leave(selected.name);
            channels.Remove(selected);
            selectedChannel = Mathf.Clamp(selectedChannel, 0, Math.Max(0, channels.Count - 1));
        }
    }

    public bool CanLeave(string channel)
    {
        return channel != _Loader.playerName && channel != GameNames.Chat.MainChannel;
    }

    string[] TabTexts()
    {
        var texts = new string[channels.Count];
        for (int i = 0; i < texts.Length; ++i)
            texts[i] = channels[i].name + "(" + channels[i].unread + ")";
        return texts;
    }

    bool DrawChatColumn()
    {
        GUILayout.BeginVertical();
        GUILayout.BeginScrollView(new Vector2(0, 10000));
        GUILayout.TextArea(channels[selectedChannel].text, GUILayout.ExpandHeight(true), GUILayout.MaxWidth(400));
        GUILayout.EndScrollView();
        GUILayout.BeginHorizontal();
        chatInput = GUILayout.TextField(chatInput, GUILayout.MaxWidth(350));
        bool send = Button("Send", GUILayout.ExpandWidth(true));
        GUILayout.EndHorizontal();
        GUILayout.EndVertical();
        return send;
    }

    void DrawUsersColumn()
    {
        friendsScroll = GUILayout.BeginScrollView(friendsScroll);
        DrawFriends(ownProfile);
        userFilter = GUILayout.TextField(userFilter);
        List<string> users = channels[selectedChannel].users;
        GUILayout.Label("Users (" + users.Count + ")");
        int drawn = 0;
        foreach (string nick in FilterUsers(users, userFilter))
        {
            if (Android && drawn >= MaxTouchUsers)
                break;
            ++drawn;
            if (Button(Trim(nick), GUILayout.ExpandWidth(true)) && nick.StartsWith(GameNames.Chat.NickPrefix, StringComparison.Ordinal))
                DownloadInfo(Trim(nick));
        }
        GUILayout.EndScrollView();
    }

    public static List<string> FilterUsers(List<string> users, string filter)
    {
        if (string.IsNullOrEmpty(filter))
            return new List<string>(users);
        string lower = filter.ToLowerInvariant();
        return users.FindAll(nick => nick.ToLowerInvariant().Contains(lower));
    }

    public void SendChat()
    {
        if (irc != null)
            irc.SendIrcMessage(channels[selectedChannel].name, chatInput, false);
        chatInput = "";
        if (channels[selectedChannel].users.Count < 2)
            timer.AddMethod(() =>
            {
                if (selectedChannel >= 0 && selectedChannel < channels.Count)
                    channels[selectedChannel].text += ChatHint + FrontEndReplies.RecordSeparator;
            });
    }

    public void DrawFriends(ScoreView profile)
    {
        GUILayout.Label("Friends (" + profile.friends.Count + ")", GUILayout.ExpandWidth(false));
        foreach (string friend in profile.friends.ToArray())
        {
            if (Button(friend + (userOnline(friend) ? " (online)" : ""), GUILayout.ExpandWidth(true)))
                DownloadInfo(Trim(friend));
        }
    }

    void UpdateAccountInfo()
    {
        GUILayout.BeginHorizontal();
        if (Button("Back", GUILayout.ExpandWidth(false)))
        {
            page = 0;
            if (_Game != null)
                enabled = false;
        }
        if (Button(FeaturedPlayer, GUILayout.ExpandWidth(false)))
            DownloadInfo(FeaturedPlayer);
        GUILayout.EndHorizontal();
        if (profileRequest != null && !profileRequest.isDone)
        {
            GUILayout.Label(WaitingText);
            return;
        }
        bool own = shownProfile.name == _Loader.playerName;
        DrawProfileHead(own);
        infoScroll = GUILayout.BeginScrollView(infoScroll);
        GUILayout.TextArea(shownProfile.info);
        GUILayout.EndScrollView();
        if (own)
            DrawOwnProfileRows();
        else
            DrawOtherProfileRows();
        profileFriendsScroll = GUILayout.BeginScrollView(profileFriendsScroll, GUILayout.Height(Android ? 100 : 60));
        GUILayout.BeginHorizontal();
        DrawFriends(shownProfile);
        GUILayout.EndHorizontal();
        GUILayout.EndScrollView();
    }

    void DrawProfileHead(bool own)
    {
        GUILayout.BeginHorizontal();
        Texture2D icon = _Loader.getRankIcon(shownProfile.rank);
        if (icon != null)
            GUILayout.Label(icon, GUILayout.Width(64), GUILayout.Height(64));
        GUILayout.Label("Player " + shownProfile.name);
        if (own)
        {
            GUILayout.Label("Skins");
            if (Button("Team 2"))
                OpenSkins(2);
            if (Button("Team 1"))
                OpenSkins(1);
        }
        GUILayout.EndHorizontal();
    }

    void OpenSkins(int team)
    {
        skinTeam = team;
        page = 3;
    }

    void DrawOwnProfileRows()
    {
        if (!nickRegistered)
        {
            if (Time.time - ircConnectTime > EmailRowDelay)
                DrawEmailRow();
            if (!Android)
                DrawConfirmRow();
        }
        GUILayout.BeginHorizontal();
        codeInput = GUILayout.TextField(codeInput, MaxCodeInput, GUILayout.Width(50));
        bool pressed = GUILayout.RepeatButton("Send code");
        if (pressed && !codeButtonDown)
        {
            SendCode();
            codeInput = "";
        }
        if (Event.current == null || Event.current.type == EventType.Repaint)
            codeButtonDown = pressed;
        GUILayout.EndHorizontal();
    }

    void DrawEmailRow()
    {
        GUILayout.BeginHorizontal();
        GUILayout.Label("E-mail", GUILayout.ExpandWidth(false));
        Email = GUILayout.TextField(Email);
        if (Button("Register nick") && Email.Length > 0)
        {
            ircConnectTime = float.MaxValue;
            if (irc != null)
                irc.Register(_Loader.playerPassword, Email);
        }
        GUILayout.EndHorizontal();
    }

    void DrawConfirmRow()
    {
        GUILayout.BeginHorizontal();
        GUILayout.Label("Confirmation code");
        confirmInput = GUILayout.TextField(confirmInput, GUILayout.MaxWidth(60));
        if (Button("Confirm") && confirmInput.Length > 0)
        {
            nickRegistered = true;
            if (irc != null)
                irc.PassCode(confirmInput);
            confirmInput = "";
        }
        GUILayout.EndHorizontal();
    }

    void DrawOtherProfileRows()
    {
        string name = shownProfile.name;
        GUILayout.BeginHorizontal();
        if (userOnline(name))
        {
            if (Button("Chat", GUILayout.ExpandWidth(false)))
            {
                JoinChannel(name);
                page = 0;
            }
        }
        else
            GUILayout.Label(name + " is offline", GUILayout.ExpandWidth(false));
        bool friend = ownProfile.friends.Contains(name);
        if (Button(friend ? "Remove friend" : "Add friend", GUILayout.ExpandWidth(false)))
        {
            if (friend)
                ownProfile.friends.Remove(name);
            else
                ownProfile.friends.Add(name);
            UpdateFriends();
        }
        GUILayout.EndHorizontal();
    }

    void SelectChar()
    {
        if (Button("Back"))
            page = 1;
        GameObject[] skins = TeamSkins(skinTeam);
        int offered = OfferedSkins(skins.Length, ownProfile.sortRank);
        for (int i = 0; i < offered; ++i)
        {
            string label = skins[i] == null ? "Skin " + (i + 1) : skins[i].name;
            if (Button(label, GUILayout.ExpandWidth(true)))
            {
                if (skinTeam == 2)
                    ownProfile.CT = i;
                else
                    ownProfile.T = i;
                page = 1;
            }
        }
    }

    // More skins for a better (smaller) rank, never fewer than four when there are that many.
    public static int OfferedSkins(int count, float sortRank)
    {
        if (count <= 4)
            return count;
        return Math.Max(4, count - (int)(sortRank / 3));
    }

    // The skin lists of the soldier prefab's Player; without one there are none.
    GameObject[] TeamSkins(int team)
    {
        Player player = playerPrefab == null ? null : playerPrefab.GetComponent<Player>();
        Transform[] skins = player == null ? null : team == 2 ? player.CTerrorSkins : player.TerrorSkins;
        if (skins == null)
            return new GameObject[0];
        var objects = new GameObject[skins.Length];
        for (int i = 0; i < skins.Length; ++i)
            objects[i] = skins[i] == null ? null : skins[i].gameObject;
        return objects;
    }
}
