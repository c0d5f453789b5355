using System;
using System.Collections.Generic;
using System.Text.RegularExpressions;
using VektuEngine;

// The networked record of one player, human or bot: its identity and standing, changed only
// through its remote calls on every device at once. Its character comes and goes; the record
// lives as long as the player is in the match.
public class PlayerView : Bs
{
    public const int MaxNameLength = 32;
    public const int MaxClanLength = 16;
    public const int MaxVersionLength = 16;
    public const int MaxLogLineLength = 16384;
    public const int LogRequestIntervalMs = 60000;
    const string Masked = "***";
    const string JoinedText = " joined the match";
    const string VotedText = " votes to kick ";
    const string KickedText = " was kicked";
    const string KickedMessage = "You were kicked from the room.";
    const string LogSeparator = " | ";
    const int FirstCountdownScore = 47;
    const string KickVotePath = "kickvote";
    const string KickVoteField = "name";
    const char RoomSeparator = '|';

    public Shared pl;
    public string playerName;
    public string clan = "";
    public new string version;
    public GUITexture radarIcon;
    public PlType plType;
    public int ping;
    public int errors;
    public int fps;
    public int score;
    public int deaths;
    public float rank;
    public int kickVotes;
    public int skin;
    public int team;
    public bool bot;
    public bool registered;
    public int type;
    public Color radarColor;
    public bool kamikaze;
    public int points;
    // Time.time when the player's character last died.
    public float deathTime;
    // This player voted to kick the record's player; the menu lists it no more.
    public bool votedAgainst;

    readonly HashSet<int> kickVoters = new HashSet<int>();
    int? lastLogRequestTick;
    // The clock of the log requests' limit, in milliseconds; tests move it on.
    internal static Func<int> tickCount = () => Environment.TickCount;

    void Start()
    {
        if (_Game != null && !_Game.playerViews.Contains(this))
            _Game.playerViews.Add(this);
        if (!IsMine)
            return;
        CallRPC(setType, ClientKind());
        CallRPC(SetVers, _Loader == null ? "" : _Loader.version);
        Account account = _Loader == null ? null : _Loader.account;
        if (account == null || !account.loggedIn)
            return;
        CallRPC(SetRegistered, true);
        CallRPC(SetRank, account.rank);
        CallRPC(setClan, account.clan ?? "");
    }

    int ClientKind()
    {
        if (isEditor || (_Loader != null && _Loader.devMode))
            return 1;
        if (Application.platform == RuntimePlatform.PhonePlayer)
            return 3;
        return Android ? 2 : 0;
    }

    public override void OnPlConnected()
    {
        CallRPCTo(SetSkin, skin);
        CallRPCTo(SetBot, bot);
        CallRPCTo(SetName, playerName ?? "");
        CallRPCTo(SetTeam, team);
        CallRPCTo(SetScore, score, points);
        CallRPCTo(SetRegistered, registered);
        CallRPCTo(SetRank, rank);
        CallRPCTo(setClan, clan ?? "");
        CallRPCTo(SetPlayerDeaths, deaths);
        CallRPCTo(setType, type);
        CallRPCTo(SetVers, version ?? "");
    }

    void OnDisable()
    {
        if (!quitting && _Game != null)
            _Game.playerViews.Remove(this);
    }

    // The team's name as the in-match menu writes it; a spectator goes by the second team's.
    public string GetTeam()
    {
        return (team == 1 ? Team.Raiders : Team.Guards).ToString();
    }

    [RPC]
    public void SetTeam(int value) { team = value; }
    [RPC]
    public virtual void SetPlayerDeaths(int value) { deaths = value; }
    [RPC]
    public void SetBot(bool value) { bot = value; }
    [RPC]
    public void setType(int value) { type = value; }
    [RPC]
    public void setClan(string value) { clan = value; }
    [RPC]
    public void SetKamikaze(bool value) { kamikaze = value; }
    [RPC]
    public void SetSkin(int value) { skin = value; }
    [RPC]
    public void SetRank(float value) { rank = value; }
    [RPC]
    public void SetRegistered(bool value) { registered = value; }
    [RPC]
    public void SetVers(string value) { version = value; }

    [RPC]
    public void SetName(string value)
    {
        if (!bot && _Game != null)
            _Game.RpcKillText(value + JoinedText);
        name = value;
        playerName = value;
    }

    // The match ends at 50; the three kills before it are counted down.
    [RPC]
    public virtual void SetScore(int newScore, int newPoints)
    {
        if (newScore != score && _Game != null)
        {
            AudioClip[] countdown = {_Game.scoreSound3, _Game.scoreSound2, _Game.scoreSound1};
            int step = newScore - FirstCountdownScore;
            if (step >= 0 && step < countdown.Length)
                _Game.PlayOneShot(countdown[step]);
        }
        points = newPoints;
        score = newScore;
        if (_Game != null)
            _Game.LostTieWinSound();
    }

    [RPC]
    public void VoteKick(string voter)
    {
        if (_Game != null)
            _Game.Chat(voter + VotedText + playerName);
        if (IsMine && _Loader != null && _Loader.account != null)
            Download(_Loader.account.siteUrl + KickVotePath, answer => { }, KickVoteField, playerName ?? "");
        ++kickVotes;
        if (_Game != null && kickVotes > _Game.playerViews.Count / 2f && IsMine)
            CallRPC(Kick);
    }

    [RPC]
    public virtual void Kick()
    {
        if (_Game != null)
            _Game.Chat(playerName + KickedText);
        if (!IsMine || isEditor)
            return;
        if (_Loader != null && _Loader.popup != null)
            _Loader.popup.ShowPopup(KickedMessage);
        LeaveRoom();
        if (_Loader != null)
            _Loader.bannedRooms.Add((_Loader.roomName ?? "").Split(RoomSeparator)[0]);
    }

    // Sends this device's log lines to the record named by id, to that record's owner only. Each
    // back end delivers its own kind of view identity and neither converts to an object, so
    // there is one overload per kind; the engine takes the first method of a name, so its
    // overload comes first.
    [RPC]
    public void SendLogTo(NetworkViewID id)
    {
        SendLogToRecord(id);
    }

    [RPC]
    public void SendLogTo(ParleyViewID id)
    {
        SendLogToRecord(id);
    }

    void SendLogToRecord(object id)
    {
        PlayerView to = ToObject<PlayerView>(id);
        if (to == null || _Loader == null)
            return;
        object owner = vektu ? (object)to.GetComponent<NetworkView>().owner : ParleyView.Get(to).owner;
        foreach (MyLog line in _Loader.CopyLogs())
            CallRPCTo2("Log", owner, new object[] {MaskSecrets(line.text), (int)line.type, MaskSecrets(line.stack)});
    }

    // False when this sender voted against the record before.
    internal bool TakeVote(int sender)
    {
        return kickVoters.Add(sender);
    }

    internal bool TakeLogRequest()
    {
        int now = tickCount();
        if (lastLogRequestTick.HasValue && unchecked(now - lastLogRequestTick.Value) < LogRequestIntervalMs)
            return false;
        lastLogRequestTick = now;
        return true;
    }

    // Log lines carry requests to the web service: the password, the signing text and every
    // signature stay on this device.
    internal static string MaskSecrets(string line)
    {
        if (string.IsNullOrEmpty(line))
            return line ?? "";
        string masked = line;
        if (_Loader != null)
        {
            masked = MaskText(masked, _Loader.playerPassword);
            if (_Loader.account != null)
                masked = MaskText(masked, _Loader.account.SigningText);
        }
        return Regex.Replace(masked, GameNames.Web.Fields.Signature + @"=[^&\s]*", GameNames.Web.Fields.Signature + "=" + Masked);
    }

    static string MaskText(string line, string secret)
    {
        return string.IsNullOrEmpty(secret) ? line : line.Replace(secret, Masked);
    }

    [RPC]
    public void Log(string first, int logType, string second)
    {
        string line = first + LogSeparator + second;
        if (logType == 0)
            Debug.LogError(line);
        else if (logType == 2)
            Debug.LogWarning(line);
        else
            Debug.Log(line);
    }
}
