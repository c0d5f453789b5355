using System.Collections.Generic;
using VektuEngine.SocialPlatforms;
using VektuEngine.SocialPlatforms.GameCenter;
using VektuTesting;

namespace VektuTests.SocialPlatforms
{
    // The queue of callbacks the player loop delivers at the end of each frame.
    public class GameCenterQueueTests : GameCenterFixture
    {
        [Test]
        public void OneEntryIsDeliveredPerFrameInPushOrder()
        {
            Authenticate();
            var answered = new List<int>();
            for (int i = 0; i < 10; ++i)
            {
                int index = i;
                platform.ReportScore(i, "board", ok => answered.Add(index));
            }
            SocialProbe.WaitIdle();
            Assert.AreEqual(10, SocialProbe.QueueLength());
            for (int frame = 1; frame <= 10; ++frame)
            {
                SocialProbe.Frame();
                Assert.AreEqual(frame, answered.Count);
            }
            Assert.AreSequenceEqual(new[] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, answered);
            SocialProbe.Frame();
            Assert.AreEqual(10, answered.Count, "an empty queue delivers nothing");
        }

        [Test]
        public void TheArgumentIsPassedUnlessItMeansNone()
        {
            var answers = new List<bool>();
            for (int i = 0; i < 3; ++i)
                GameCenterPlatform.ResetAllAchievements(answers.Add);
            SocialProbe.WaitIdle();
            SocialProbe.Reset(true, "6.0");
            foreach (int value in new[] { 0, 1, 0 })
                SocialProbe.Push("TriggerResetAchievementCallback", value);
            SocialProbe.Settle();
            Assert.AreSequenceEqual(new[] { false, true, false }, answers);

            // The service never answers these itself: the queue alone speaks for them.
            var authenticated = new List<bool>();
            SocialProbe.Hold("Authenticate");
            platform.Authenticate(platform.localUser, authenticated.Add);
            platform.Authenticate(platform.localUser, authenticated.Add);
            SocialProbe.Reset(true, "6.0");
            SocialProbe.Push("AuthenticateCallbackWrapper", -5);
            SocialProbe.Push("AuthenticateCallbackWrapper", 1);
            SocialProbe.Settle();
            Assert.AreSequenceEqual(new[] { false, true }, authenticated, "a negative value is passed as it is");

            Authenticate();
            int called = 0;
            platform.LoadUsers(new[] { "nobody" }, found => ++called);
            SocialProbe.WaitIdle();
            Assert.AreEqual(1, SocialProbe.QueueLength());
            Assert.AreEqual(1, SocialProbe.Settle());
            Assert.AreEqual(1, called, "-1000 calls the method without arguments");
        }

        [Test]
        public void AMethodThatQueuesAgainDoesNotBlock()
        {
            var answers = new List<bool>();
            GameCenterPlatform.ResetAllAchievements(ok => {
                answers.Add(ok);
                SocialProbe.Push("TriggerResetAchievementCallback", 0);
            });
            GameCenterPlatform.ResetAllAchievements(answers.Add);
            SocialProbe.WaitIdle();
            SocialProbe.Reset(true, "6.0");
            SocialProbe.Push("TriggerResetAchievementCallback", 1);
            Assert.AreEqual(2, SocialProbe.Settle());
            Assert.AreSequenceEqual(new[] { true, false }, answers);
        }
    }
}
