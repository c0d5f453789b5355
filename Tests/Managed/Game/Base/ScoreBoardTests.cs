using System;
using System.Linq;
using VektuEngine;
using VektuTesting;

namespace GameBaseTests
{
    public class ScoreBoardTests
    {
        static Game Board(CharacterFixture fixture)
        {
            Game game = fixture.game;
            fixture.localRecord.team = 0;
            fixture.localRecord.playerName = "watcher";
            if (!game.playerViews.Contains(fixture.localRecord))
                game.playerViews.Add(fixture.localRecord);
            return game;
        }

        static string[] Lines(string text)
        {
            return text.Split(new[] {Environment.NewLine}, StringSplitOptions.None);
        }

        static int LineOf(string[] lines, string part)
        {
            return Array.FindIndex(lines, line => line.Contains(part));
        }

        [Test]
        public void TheBoardListsEveryRecordUnderItsTeamHighestScoreFirst()
        {
            using (var fixture = new CharacterFixture())
            {
                Game game = Board(fixture);
                PlayerView low = fixture.Record("low", 2, 1);
                PlayerView high = fixture.Record("high", 3, 1);
                PlayerView third = fixture.Record("third", 4, 3);
                PlayerView blue = fixture.Record("blue", 5, 2);
                low.score = 1;
                high.score = 9;
                third.score = 5;
                blue.score = 2;
                blue.clan = "ab";
                blue.type = 2;
                foreach (Shared character in new[] {fixture.Character(low, 2, 10), fixture.Character(third, 4, 10), fixture.Character(blue, 5, 10)})
                    if (!game.shareds.Contains(character))
                        game.shareds.Add(character);
                game.tScore = 4;
                game.ctScore = 6;
                fixture.match.loader.serverText = "Yard server";
                fixture.match.loader.roomName = "room 1";
                string[] lines = Lines(game.DrawScoreBoard());
                Assert.AreEqual("Yard server" + Game.RoomSeparator + "room 1", lines[0]);
                Assert.AreEqual(Game.ScoreBoardHeader, lines[2]);
                Assert.AreEqual("1" + Game.TeamOneLabel + "4", lines[3], "team 3's character is not counted");
                int teamTwo = LineOf(lines, Game.TeamTwoLabel);
                Assert.AreEqual("1" + Game.TeamTwoLabel + "6", lines[teamTwo]);
                int[] order = new[] {"high", "third", "low"}.Select(n => LineOf(lines, n)).ToArray();
                Assert.IsTrue(order[0] > 3 && order[0] < order[1] && order[1] < order[2] && order[2] < teamTwo,
                              "team 1 and 3 by score: " + string.Join(",", order.Select(o => o.ToString()).ToArray()));
                string blueRow = lines[LineOf(lines, "blue")];
                Assert.IsTrue(LineOf(lines, "blue") > teamTwo, "team 2 below its line");
                Assert.IsTrue(blueRow.StartsWith(Game.TypeOpen + "2" + Game.TypeClose + Game.ClanOpen + "ab" + Game.ClanClose + "blue"),
                              blueRow);
                Assert.IsFalse(blueRow.Contains(Game.DeadMarker), "a record with a character: " + blueRow);
                Assert.IsTrue(lines[LineOf(lines, "high")].Contains(Game.DeadMarker), "a record without one");
                int spectators = LineOf(lines, Game.SpectatorsTitle);
                Assert.AreEqual("watcher", lines[spectators + 1]);
            }
        }

        [Test]
        public void TheScoreLinesPutTeamOneFirstThenTheScores()
        {
            using (var fixture = new CharacterFixture())
            {
                Game game = Board(fixture);
                fixture.Record("blue", 2, 2).score = 8;
                PlayerView red = fixture.Record("red", 3, 1);
                red.score = 3;
                red.deaths = 2;
                red.points = 120;
                fixture.Record("ally", 4, 3).score = 4;
                game.tScore = 2;
                game.ctScore = 1;
                string[] lines = game.ScoreLines().ToArray();
                Assert.AreSequenceEqual(new[] {
                    "Score board: team 1 2 team 2 1",
                    "Score: \"ally\" team 3 kills 4 deaths 0 points 0",
                    "Score: \"red\" team 1 kills 3 deaths 2 points 120",
                    "Score: \"blue\" team 2 kills 8 deaths 0 points 0",
                    "Score: \"watcher\" team 0 kills 0 deaths 0 points 0",
                }, lines);
            }
        }
    }
}
