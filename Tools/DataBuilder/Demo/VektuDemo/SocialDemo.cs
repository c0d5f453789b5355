using VektuEngine;
using VektuEngine.SocialPlatforms;

namespace VektuDemo
{
    // Authenticates the local player, loads the demo's leaderboard, reports a score to it and
    // loads it again, then logs what it found.
    public class SocialDemo : MonoBehaviour
    {
        const string Board = "demo.scores";
        const long Reported = 1234;

        void Start()
        {
            Social.localUser.Authenticate(OnAuthenticated);
        }

        void OnAuthenticated(bool authenticated)
        {
            if (!authenticated)
            {
                Debug.Log("Social: the local player was not authenticated");
                return;
            }
            ILeaderboard before = Social.CreateLeaderboard();
            before.id = Board;
            before.LoadScores(loaded => Report(before));
        }

        void Report(ILeaderboard before)
        {
            Social.ReportScore(Reported, Board, reported => {
                if (!reported)
                {
                    Debug.Log("Social: the score was not reported");
                    return;
                }
                ILeaderboard after = Social.CreateLeaderboard();
                after.id = Board;
                after.LoadScores(loaded => Debug.Log(
                    "Social: \"" + Social.localUser.userName + "\" authenticated; \"" + before.title +
                    "\" had " + before.scores.Length + " scores; " + Reported + " reported, rank " +
                    after.localUserScore.rank + " of " + after.maxRange));
            });
        }
    }
}
