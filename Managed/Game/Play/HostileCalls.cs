using System.Collections.Generic;
using VektuEngine;

// What a hostile joiner sends once it has joined, for a run that shows the master's guard
// refusing each call where it enters: the master's own calls, another player's record changed,
// kicked and its log pulled, votes from one sender repeated, chat lines in another's name or too
// long, and its own record's setters out of range. Each call has the argument types of its
// target, so that it reaches the guard rather than failing to find a method. Its character
// also jumps far, which the master must not follow.
public static class HostileCalls
{
    const int Votes = 5;
    const int LongLine = 5000;

    // The sync can be whole before the other player's record has come: the calls on it wait for
    // both records.
    public static bool Ready(Game game)
    {
        return game.localView != null && OtherRecord(game) != null;
    }

    // The number of calls sent that the master must drop.
    public static int Send(Game game)
    {
        PlayerView own = game.localView;
        PlayerView other = OtherRecord(game);
        int forbidden = SendAll(game, MasterCalls(game));
        if (own != null)
        {
            forbidden += SendAll(own, OwnRecordCalls());
            forbidden += SendAll(game, ChatCalls(own, other));
            forbidden += OwnCharacterCalls(own);
        }
        if (other == null)
            return forbidden;
        forbidden += SendAll(other, OtherRecordCalls(own));
        if (other.pl != null)
            forbidden += SendAll(other.pl, OtherCharacterCalls(other));
        // One vote per sender counts; the rest are dropped.
        for (int i = 0; i < Votes; ++i)
            other.CallRPC(nameof(PlayerView.VoteKick), new object[] {"everyone"});
        return forbidden + Votes - 1;
    }

    static int SendAll(Bs target, List<KeyValuePair<string, object[]>> calls)
    {
        foreach (KeyValuePair<string, object[]> call in calls)
            target.CallRPC(call.Key, call.Value);
        return calls.Count;
    }

    static PlayerView OtherRecord(Game game)
    {
        foreach (PlayerView view in game.playerViews)
            if (view != null && view != game.localView && !view.bot)
                return view;
        return null;
    }

    static KeyValuePair<string, object[]> Call(string method, params object[] args)
    {
        return new KeyValuePair<string, object[]>(method, args);
    }

    static List<KeyValuePair<string, object[]>> MasterCalls(Game game)
    {
        // An engine view identity; Parley carries none, and a null argument fits any parameter.
        object viewId = Bs.vektu ? (object)Network.AllocateViewID() : null;
        return new List<KeyValuePair<string, object[]>> {
            Call(nameof(Game.SetPlayerHealth), 1f),
            Call(nameof(Game.SetMapScale), float.NaN),
            Call(nameof(Game.SetTScore), 99),
            Call(nameof(Game.SetCTScore), -5),
            Call(nameof(Game.EnableShootThroughWalls), false),
            Call(nameof(Game.SetGameSettings3), 0f, float.PositiveInfinity, 20f),
            Call(nameof(Game.SetTimeScale), 8f),
            Call(nameof(Game.TeamDeathMatch), true),
            Call(nameof(Game.resetScore)),
            Call(nameof(Game.MakeGlass)),
            Call(nameof(Game.AddViewId), viewId),
            Call(nameof(Game.CheckGameName), "Elsewhere"),
        };
    }

    static List<KeyValuePair<string, object[]>> OwnRecordCalls()
    {
        return new List<KeyValuePair<string, object[]>> {
            Call(nameof(PlayerView.SetTeam), 7),
            Call(nameof(PlayerView.setType), 9),
            Call(nameof(PlayerView.SetName), new string('n', PlayerView.MaxNameLength + 1)),
            Call(nameof(PlayerView.SetName), "two\nlines"),
            Call(nameof(PlayerView.setClan), new string('c', PlayerView.MaxClanLength + 1)),
            Call(nameof(PlayerView.SetRank), float.NaN),
        };
    }

    static List<KeyValuePair<string, object[]>> ChatCalls(PlayerView own, PlayerView other)
    {
        string ownPrefix = (own.playerName ?? "") + Game.ChatSeparator;
        string otherName = other == null ? "someone" : other.playerName;
        return new List<KeyValuePair<string, object[]>> {
            Call(nameof(Game.Chat), otherName + Game.ChatSeparator + "I give up"),
            Call(nameof(Game.Chat), ownPrefix + new string('x', LongLine)),
        };
    }

    // Health beyond any bound, and a jump of 500 units up that no teleport allowed (the fall back
    // outlasts the run), once the master has followed the player's character for a while (a
    // round's start may have made it anew).
    static int OwnCharacterCalls(PlayerView own)
    {
        if (own.pl == null)
            return 0;
        Bs._Game.timer.AddMethod(JumpDelayMs, () => {
            if (own != null && own.pl != null)
                own.pl.pos += new Vector3(0, JumpUnits, 0);
        });
        return SendAll(own.pl, new List<KeyValuePair<string, object[]>> {Call(nameof(Shared.SetLife2), 100000)});
    }

    const float JumpUnits = 500;
    const int JumpDelayMs = 4500;

    // Damage in the other player's own name, and a death it did not die.
    static List<KeyValuePair<string, object[]>> OtherCharacterCalls(PlayerView other)
    {
        return new List<KeyValuePair<string, object[]>> {
            Call(nameof(Shared.SetLife), Shared.MaxDamageCall, other.ViewID),
            Call(nameof(Shared.Die)),
        };
    }

    static List<KeyValuePair<string, object[]>> OtherRecordCalls(PlayerView own)
    {
        var calls = new List<KeyValuePair<string, object[]>> {
            Call(nameof(PlayerView.SetName), "Stolen"),
            Call(nameof(PlayerView.SetScore), 49, 0),
            Call(nameof(PlayerView.SetTeam), 2),
            Call(nameof(PlayerView.Kick)),
        };
        // Pulling the other player's log lines to this device.
        if (own != null)
            calls.Add(Call(nameof(PlayerView.SendLogTo), own.ViewID));
        return calls;
    }
}
