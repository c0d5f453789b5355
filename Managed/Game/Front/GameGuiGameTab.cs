using System;
using System.Linq;
using VektuEngine;

// The game tab: the team and then the skin or character choice, spectating, leaving, the bots
// of an offline match and the players of an online one with their profiles and kick votes.
public partial class GameGui
{
    public const float KickVoteIntervalSeconds = 30;
    public const int LoggedOutSkinLimit = 3;
    const string BackText = "Back";
    const string SoldierText = "Play as a soldier";
    const string MonsterText = "Play as a zombie";
    const string FatMonsterText = "Play as a fat zombie";
    const string SpectateText = "Spectate";
    const string Team1Text = "Team 1";
    const string Team2Text = "Team 2";
    const string AutoTeamText = "Automatic choice";
    const string LeaveOfflineText = "Back to the menu";
    const string LeaveOnlineText = "Leave the server";
    const string BotsText = " bots";
    const string RemoveBotText = "-";
    const string AddBotText = "+";
    const string PlayersText = "Players";
    const string KickText = "Kick";
    const int TouchRowHeight = 64;
    const int DesktopRowHeight = 32;

    public void Game()
    {
        if (choosingSkin)
            ChooseCharacter();
        else
            ChooseTeam();
    }

    // Outside zombie mode the soldier is chosen at once, after the layout pass so that the pass
    // drawing the page sees the same controls as its layout.
    void ChooseCharacter()
    {
        if (Button(BackText))
            choosingSkin = false;
        global::Game game = _Game;
        if (game.ZombieMode ? Button(SoldierText, GUILayout.ExpandWidth(true)) : Event.current.type != EventType.Layout)
        {
            ChooseSoldier();
            return;
        }
        if (game.Survival)
            return;
        if (Button(MonsterText, GUILayout.ExpandWidth(true)))
            ChooseCharacterType(PlType.Monster);
        if (Button(FatMonsterText, GUILayout.ExpandWidth(true)))
            ChooseCharacterType(PlType.FatMonster);
    }

    void ChooseSoldier()
    {
        PlayerView own = LocalView;
        own.plType = PlType.Soldier;
        own.CallRPC(own.SetSkin, StoredSkin(chosenTeam));
        OnTeamSelected();
    }

    void ChooseCharacterType(PlType type)
    {
        LocalView.plType = type;
        OnTeamSelected();
    }

    // The skin chosen in the account window for that team; a player who is not logged in keeps
    // to the first four. A stored index is outside input: below 0 reads as the first.
    public int StoredSkin(int team)
    {
        Account account = _Account;
        if (account == null)
            return 0;
        int skin = Math.Max(0, team == 2 ? account.ownProfile.CT : account.ownProfile.T);
        return account.loggedIn ? skin : Math.Min(skin, LoggedOutSkinLimit);
    }

    void ChooseTeam()
    {
        global::Game game = _Game;
        if (game.shareds.Count > 0 &&
            (Button(SpectateText, GUILayout.ExpandWidth(true)) || GameInput.GetKeyDown(KeyCode.Digit5)))
        {
            LocalView.team = chosenTeam = 0;
            OnTeamSelected();
            return;
        }
        if (!game.Survival)
            OfferTeams(game);
        if (Button(AutoTeamText, GUILayout.ExpandWidth(true)))
        {
            chosenTeam = AutomaticTeam();
            choosingSkin = true;
        }
        DrawLeave();
        if (offlineMode && Master && !game.Survival && game.navOk)
        {
            DrawBotMenu(2, 0);
            DrawBotMenu(1, 0);
        }
        if (!offlineMode)
            DrawPlayers(game);
    }

    // Both teams are open while they are even, or always when the match lets players choose.
    void OfferTeams(global::Game game)
    {
        if (CountOthers(1, true) != CountOthers(2, true) && !game.allowTeams)
            return;
        if (Button(Team1Text, GUILayout.ExpandWidth(true)))
            PickTeam(1);
        if (Button(Team2Text, GUILayout.ExpandWidth(true)) || GameInput.GetKeyDown(KeyCode.Digit2))
            PickTeam(2);
    }

    void PickTeam(int team)
    {
        chosenTeam = team;
        choosingSkin = true;
    }

    // The smaller team; with even teams the team held stays, and a player without one joins
    // team 2. Survival's humans all defend, unless every player fights every other.
    public int AutomaticTeam()
    {
        global::Game game = _Game;
        if (game.Survival && !game.TeamDeathMatchMode)
            return 2;
        bool countBots = offlineMode;
        int team1 = CountOthers(1, countBots), team2 = CountOthers(2, countBots);
        if (team1 < team2)
            return 1;
        if (team2 < team1 || LocalView.team == 0)
            return 2;
        return chosenTeam;
    }

    int CountOthers(int team, bool countBots)
    {
        PlayerView own = LocalView;
        return _Game.playerViews.Count(view => view != null && view != own && view.team == team && (countBots || !view.bot));
    }

    // With a single level there is no menu to return to, so the player quits.
    void DrawLeave()
    {
        if (!Button(offlineMode ? LeaveOfflineText : LeaveOnlineText, GUILayout.ExpandWidth(true)))
            return;
        if (Application.levelCount == 1)
            Application.Quit();
        LeaveRoom();
        lockCursor = false;
        Application.LoadLevel(0);
    }

    public void DrawBotMenu(int team, int type)
    {
        global::Game game = _Game;
        GUILayout.BeginHorizontal();
        GUILayout.Label((Team)team + BotsText, GUILayout.ExpandWidth(true));
        if (Button(RemoveBotText, GUILayout.ExpandWidth(false)))
            game.RemoveBot((PlType)type, team);
        int count = game.playerViews.Count(view => view != null && view.bot && view.team == team && view.plType == (PlType)type);
        GUILayout.Label(count.ToString(), GUILayout.ExpandWidth(false));
        if (Button(AddBotText, GUILayout.ExpandWidth(false)))
            game.AddBot(type, team);
        GUILayout.EndHorizontal();
    }

    void DrawPlayers(global::Game game)
    {
        GUILayout.Label(PlayersText, GUILayout.ExpandWidth(true));
        int height = Android ? TouchRowHeight : DesktopRowHeight;
        foreach (PlayerView view in game.playerViews.ToArray())
        {
            if (view == null || view.bot || view.votedAgainst)
                continue;
            GUILayout.BeginHorizontal();
            Texture2D icon = _Loader == null ? null : _Loader.getRankIcon(view.rank);
            if (Button(new GUIContent(view.playerName ?? "", icon), GUILayout.ExpandWidth(true), GUILayout.Height(height)))
                OpenProfile(view);
            if (view != LocalView && KickVoteOpen(game) && Button(KickText, GUILayout.ExpandWidth(false), GUILayout.Height(height)))
                VoteKick(game, view);
            GUILayout.EndHorizontal();
        }
    }

    void OpenProfile(PlayerView view)
    {
        Account account = _Account;
        if (account == null || !account.loggedIn || !view.registered)
            return;
        account.enabled = true;
        account.DownloadInfo(view.playerName);
    }

    // One vote of the match in 30 s, except on the engine networking's server, which drops
    // the player itself.
    static bool KickVoteOpen(global::Game game)
    {
        return Time.time - game.kickVoteTime > KickVoteIntervalSeconds || (vektu && Network.isServer);
    }

    void VoteKick(global::Game game, PlayerView view)
    {
        game.kickVoteTime = Time.time;
        if (vektu && Network.isServer && view.cachedNetworkView != null)
            Network.CloseConnection(view.cachedNetworkView.owner, true);
        if (_Loader != null && _Loader.moderator)
            view.CallRPC(view.Kick);
        view.votedAgainst = true;
        view.CallRPC(view.VoteKick, _Loader == null ? "" : _Loader.playerName ?? "");
    }

    public void OnTeamSelected()
    {
        PlayerView own = LocalView;
        own.CallRPC(own.SetTeam, chosenTeam);
        choosingSkin = false;
        enabled = false;
        Debug.Log("GameGui: team " + chosenTeam + " chosen");
        _Game.OnTeamSelected();
    }
}
