using System.Collections.Generic;
using System.Linq;
using System.Text;
using VektuEngine;

// The score board: both teams with their round wins and their records, highest score first,
// then the spectators. Team 3 records stand with team 1 but count in neither team.
public partial class Game
{
    public const string ScoreBoardHeader =
        "Name                      Dead  Kills Deaths Rank   Ping  Fps   Errors Host  Note  Extra";
    public const string RoomSeparator = " - ";
    public const string TeamLine = "----------------------------------------------------------------";
    public const string TeamOneLabel = " team 1, round wins ";
    public const string TeamTwoLabel = " team 2, round wins ";
    public const string SpectatorsTitle = "Spectators:";
    public const string NamePrefix = "";
    public const string TypeOpen = "[";
    public const string TypeClose = "] ";
    public const string ClanOpen = "<";
    public const string ClanClose = "> ";
    public const string DeadMarker = "dead";
    public const string HostMarker = "host";

    public string DrawScoreBoard()
    {
        var board = new StringBuilder();
        board.AppendLine((_Loader.serverText ?? "") + RoomSeparator + (_Loader.roomName ?? ""));
        board.AppendLine();
        string rows = CreateTable(ScoreBoardHeader);
        board.AppendLine(ScoreBoardHeader);
        board.AppendLine(CharacterCount(1) + TeamOneLabel + tScore);
        board.AppendLine(TeamLine);
        PrintPls(board, rows, RecordsOf(view => view.team == 1 || view.team == 3));
        board.AppendLine();
        board.AppendLine();
        board.AppendLine(CharacterCount(2) + TeamTwoLabel + ctScore);
        board.AppendLine(TeamLine);
        PrintPls(board, rows, RecordsOf(view => view.team == 2));
        board.AppendLine();
        board.AppendLine(SpectatorsTitle);
        foreach (PlayerView view in playerViews.Where(view => view != null && view.team == 0))
            board.AppendLine(view.playerName);
        return board.ToString();
    }

    internal int CharacterCount(int team)
    {
        return shareds.Count(s => s != null && s.pv != null && s.pv.team == team);
    }

    IEnumerable<PlayerView> RecordsOf(System.Func<PlayerView, bool> which)
    {
        return playerViews.Where(view => view != null && which(view)).OrderByDescending(view => view.score);
    }

    public static void PrintPls(StringBuilder board, string rows, IEnumerable<PlayerView> records)
    {
        foreach (PlayerView view in records)
            board.AppendLine(string.Format(rows, RowName(view), view.pl == null ? DeadMarker : "", view.score,
                                           view.deaths, view.rank, view.ping, view.fps, view.errors,
                                           view.IsHost && !view.bot ? HostMarker : "", "", ""));
    }

    static string RowName(PlayerView view)
    {
        var name = new StringBuilder(NamePrefix);
        if (view.type != 0)
            name.Append(TypeOpen).Append(view.type).Append(TypeClose);
        if (!string.IsNullOrEmpty(view.clan))
            name.Append(ClanOpen).Append(view.clan).Append(ClanClose);
        return name.Append(view.playerName).ToString();
    }

    // The score board's log lines: the round wins, then every record, team 1 first, then by score.
    public IEnumerable<string> ScoreLines()
    {
        yield return string.Format(GameNames.Texts.ScoreBoard, tScore, ctScore);
        foreach (PlayerView view in playerViews.Where(view => view != null)
                     .OrderBy(view => view.team == 1 || view.team == 3 ? 0 : view.team == 2 ? 1 : 2)
                     .ThenByDescending(view => view.score))
            yield return string.Format(GameNames.Texts.ScoreRow, view.playerName, view.team, view.score, view.deaths,
                                       view.points);
    }
}
