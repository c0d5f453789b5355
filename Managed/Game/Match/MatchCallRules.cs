using System;
using System.Collections.Generic;
using System.Text;
using VektuEngine;

// The guard's rules of the match settings, the join and the player records: settings come from
// the master only, with finite floats; a record's setters from its owner or the master, with
// their texts and numbers bounded.
public static class MatchCallRules
{
    internal static readonly string[] floatSettings = {
        nameof(Game.SetAIM), nameof(Game.SetMatrixThresold), nameof(Game.SetZombieHealthFactor),
        nameof(Game.SetZombieDamageFactor), nameof(Game.SetZombieSpeedFactor), nameof(Game.SetPlayerSpeedFactor),
        nameof(Game.SetBotAccuracy), nameof(Game.SetBotHeath), nameof(Game.SetRoundInterval),
        nameof(Game.SetBotSpawn), nameof(Game.SetHealthSpawn), nameof(Game.SetSurvMonsters),
        nameof(Game.SetSurvFattys), nameof(Game.SetSurvTerr), nameof(Game.SetSurvKamikazes),
        nameof(Game.SetMapScale), nameof(Game.SetPlayerHealth),
    };

    internal static readonly string[] boolSettings = {
        nameof(Game.SetMatrix), nameof(Game.Enable3NdCam), nameof(Game.EnableShootThroughWalls),
        nameof(Game.EnableZombieMode), nameof(Game.SetSlowDown), nameof(Game.EnableMod),
        nameof(Game.EnableZombieMatch), nameof(Game.EnableSurvival), nameof(Game.SetLimitHealth),
        nameof(Game.SetAlowTeams), nameof(Game.setShowEnemyOnRadar), nameof(Game.SetEnableHealing),
        nameof(Game.SetEnableScope), nameof(Game.SetGameStarted),
    };

    internal static readonly string[] intSettings = {nameof(Game.SetCTScore), nameof(Game.SetTScore), nameof(Game.SetRound)};

    // The match's settings beyond these lists: the mode, the lights, the round's times and the
    // map check, which a newcomer's sync sends with the others.
    static readonly string[] otherSettings = {
        nameof(Game.TeamDeathMatch), nameof(Game.TurnLightsOn), nameof(Game.SetGameSettings3), nameof(Game.CheckGameName),
    };

    public const int MaxMapPathLength = 260;

    // Whether the method is one of the calls through which the master sets the match up.
    public static bool IsSetting(string method)
    {
        return Array.IndexOf(floatSettings, method) >= 0 || Array.IndexOf(boolSettings, method) >= 0 ||
               Array.IndexOf(intSettings, method) >= 0 || Array.IndexOf(otherSettings, method) >= 0;
    }

    public static void Add()
    {
        foreach (string method in floatSettings)
            RemoteCallRules.Add(typeof(Game), method, RemoteCallRule.Master, CheckFiniteFloat);
        foreach (string method in boolSettings)
            RemoteCallRules.Add(typeof(Game), method, RemoteCallRule.Master, CheckBool);
        foreach (string method in intSettings)
            RemoteCallRules.Add(typeof(Game), method, RemoteCallRule.Master, CheckInt);
        RemoteCallRules.Add(typeof(Game), nameof(Game.SetGameSettings3), RemoteCallRule.Master, CheckThreeFloats);
        RemoteCallRules.Add(typeof(Game), nameof(Game.resetScore), RemoteCallRule.Master, CheckNone);
        RemoteCallRules.Add(typeof(Game), nameof(Game.CheckGameName), RemoteCallRule.Master, CheckMapPath);
        RemoteCallRules.Add(typeof(Game), nameof(Game.AddViewId), RemoteCallRule.Master, CheckViewId);
        RemoteCallRules.Add(typeof(Game), nameof(Game.Chat), RemoteCallRule.Anyone, CheckChat);
        AddRecordRules();
        RoundCallRules.Add();
    }

    public const int MaxChatLength = 120;
    public const int ChatLinesPerWindow = 5;
    public const int ChatWindowMs = 5000;
    // The clock of the chat's limit, in milliseconds; tests move it on.
    internal static Func<int> tickCount = () => Environment.TickCount;
    static readonly SenderWindow chatLines = new SenderWindow(ChatLinesPerWindow, ChatWindowMs, () => tickCount());

    // A line speaks for its sender only, is one short line, and comes at a talking pace.
    static string CheckChat(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(string));
        if (types != null)
            return types;
        PlayerView speaker = RecordOf(sender);
        if (speaker == null)
            return "the sender has no record";
        var kept = new StringBuilder();
        foreach (char c in (string)args[0])
            if (!char.IsControl(c))
                kept.Append(c);
        string line = kept.ToString();
        if (!line.StartsWith((speaker.playerName ?? "") + Game.ChatSeparator, StringComparison.Ordinal))
            return "the line does not begin with the sender's name";
        if (line.Length > MaxChatLength)
            return "the line is longer than " + MaxChatLength;
        if (!chatLines.Take(sender))
            return "more than " + ChatLinesPerWindow + " lines in " + ChatWindowMs + " ms";
        args[0] = line;
        return null;
    }

    static void AddRecordRules()
    {
        Type record = typeof(PlayerView);
        RemoteCallRules.Add(record, nameof(PlayerView.SetTeam), RemoteCallRule.OwnerOrMaster,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(int)) ?? RemoteCallRules.InRange((int)a[0], 0, 2, "team"));
        RemoteCallRules.Add(record, nameof(PlayerView.setType), RemoteCallRule.OwnerOrMaster,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(int)) ?? RemoteCallRules.InRange((int)a[0], 0, 3, "type"));
        RemoteCallRules.Add(record, nameof(PlayerView.SetPlayerDeaths), RemoteCallRule.OwnerOrMaster, CheckInt);
        RemoteCallRules.Add(record, nameof(PlayerView.SetSkin), RemoteCallRule.OwnerOrMaster, CheckInt);
        RemoteCallRules.Add(record, nameof(PlayerView.SetBot), RemoteCallRule.OwnerOrMaster, CheckBool);
        RemoteCallRules.Add(record, nameof(PlayerView.SetKamikaze), RemoteCallRule.OwnerOrMaster, CheckBool);
        RemoteCallRules.Add(record, nameof(PlayerView.SetRegistered), RemoteCallRule.OwnerOrMaster, CheckBool);
        RemoteCallRules.Add(record, nameof(PlayerView.SetRank), RemoteCallRule.OwnerOrMaster, CheckFiniteFloat);
        RemoteCallRules.Add(record, nameof(PlayerView.SetScore), RemoteCallRule.OwnerOrMaster,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(int), typeof(int)));
        RemoteCallRules.Add(record, nameof(PlayerView.SetName), RemoteCallRule.OwnerOrMaster,
                            (t, a, s) => CheckText(a, PlayerView.MaxNameLength, "name"));
        RemoteCallRules.Add(record, nameof(PlayerView.setClan), RemoteCallRule.OwnerOrMaster,
                            (t, a, s) => CheckText(a, PlayerView.MaxClanLength, "clan"));
        RemoteCallRules.Add(record, nameof(PlayerView.SetVers), RemoteCallRule.OwnerOrMaster,
                            (t, a, s) => CheckText(a, PlayerView.MaxVersionLength, "version"));
        RemoteCallRules.Add(record, nameof(PlayerView.Kick), RemoteCallRule.OwnerOrMaster, CheckNone);
        RemoteCallRules.Add(record, nameof(PlayerView.VoteKick), RemoteCallRule.Anyone, CheckVote);
        RemoteCallRules.Add(record, nameof(PlayerView.SendLogTo), RemoteCallRule.Master, CheckLogRequest);
        RemoteCallRules.Add(record, nameof(PlayerView.Log), RemoteCallRule.Anyone, CheckLogLine);
    }

    // One vote per sender and record, under the name of the sender's own record whatever the
    // call says.
    static string CheckVote(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(string));
        if (types != null)
            return types;
        PlayerView voter = RecordOf(sender);
        if (voter == null)
            return "the sender has no record";
        if (!((PlayerView)target).TakeVote(sender))
            return "the sender voted already";
        args[0] = voter.playerName ?? "";
        return null;
    }

    static PlayerView RecordOf(int sender)
    {
        if (Bs._Game == null)
            return null;
        int master = RemoteCallRules.MasterNumber();
        foreach (PlayerView view in Bs._Game.playerViews)
            if (view != null && !view.bot && RemoteCallRules.OwnerNumber(view, master) == sender)
                return view;
        return null;
    }

    static string CheckLogRequest(MonoBehaviour target, object[] args, int sender)
    {
        if (args.Length != 1)
            return "takes 1 argument, got " + args.Length;
        return RemoteCallRules.Resolves(args[0], "the requester") ??
               (((PlayerView)target).TakeLogRequest() ? null : "the log was sent less than a minute ago");
    }

    static string CheckLogLine(MonoBehaviour target, object[] args, int sender)
    {
        return RemoteCallRules.Expect(args, typeof(string), typeof(int), typeof(string)) ??
               (((string)args[0]).Length + ((string)args[2]).Length <= PlayerView.MaxLogLineLength ? null : "the log line is too long");
    }

    static string CheckNone(MonoBehaviour target, object[] args, int sender)
    {
        return RemoteCallRules.Expect(args);
    }

    static string CheckBool(MonoBehaviour target, object[] args, int sender)
    {
        return RemoteCallRules.Expect(args, typeof(bool));
    }

    static string CheckInt(MonoBehaviour target, object[] args, int sender)
    {
        return RemoteCallRules.Expect(args, typeof(int));
    }

    static string CheckFiniteFloat(MonoBehaviour target, object[] args, int sender)
    {
        return RemoteCallRules.Expect(args, typeof(float)) ?? RemoteCallRules.Finite((float)args[0], "the value");
    }

    static string CheckThreeFloats(MonoBehaviour target, object[] args, int sender)
    {
        return RemoteCallRules.Expect(args, typeof(float), typeof(float), typeof(float)) ??
               RemoteCallRules.Finite((float)args[0], "the round length") ??
               RemoteCallRules.Finite((float)args[1], "the round time") ??
               RemoteCallRules.Finite((float)args[2], "the time scale");
    }

    static string CheckMapPath(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(string));
        if (types != null)
            return types;
        return ((string)args[0]).Length <= MaxMapPathLength ? null : "the map path is longer than " + MaxMapPathLength;
    }

    // The engine's server hands out one pool per match; Parley has no such pool.
    static string CheckViewId(MonoBehaviour target, object[] args, int sender)
    {
        if (!Bs.vektu)
            return "view identities are handed out on the engine's networking only";
        string types = RemoteCallRules.Expect(args, typeof(NetworkViewID));
        if (types != null)
            return types;
        return ((Game)target).ViewIdsReceived < Game.ViewIdCount ? null : "the pool is full";
    }

    // A record's texts are shown in lists and the chat: one short line.
    static string CheckText(object[] args, int maxLength, string what)
    {
        string types = RemoteCallRules.Expect(args, typeof(string));
        if (types != null)
            return types;
        string text = (string)args[0];
        if (text.Length > maxLength)
            return what + " is longer than " + maxLength;
        return text.IndexOf('\n') >= 0 || text.IndexOf('\r') >= 0 ? what + " holds a line break" : null;
    }
}
