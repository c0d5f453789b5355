using System;
using System.Collections;
using System.Reflection;
using VektuEngine.SocialPlatforms;
using VektuEngine.SocialPlatforms.GameCenter;
using VektuEngine.SocialPlatforms.Impl;
using VektuTesting;

namespace VektuTests.SocialPlatforms
{
    // A Game Center platform over a new scripted service, with the platform's static state and
    // the native side cleared.
    public class GameCenterFixture
    {
        protected readonly ISocialPlatform platform = new GameCenterPlatform();

        public GameCenterFixture() : this(true, "6.0") {}

        protected GameCenterFixture(bool available, string systemVersion)
        {
            SocialProbe.Reset(available, systemVersion);
            foreach (FieldInfo field in typeof(GameCenterPlatform).GetFields(BindingFlags.NonPublic | BindingFlags.Static))
            {
                object value = field.GetValue(null);
                if (value is ICollection && !(value is Array))
                    value.GetType().GetMethod("Clear").Invoke(value, null);
            }
            typeof(GameCenterPlatform).GetField("s_LocalUser", BindingFlags.NonPublic | BindingFlags.Static)
                .SetValue(null, null);
        }

        protected bool Authenticate()
        {
            bool? answer = null;
            platform.Authenticate(platform.localUser, ok => answer = ok);
            SocialProbe.Settle();
            Assert.IsTrue(answer.HasValue, "authentication was answered");
            return answer.Value;
        }

        protected static T Answer<T>(Action<Action<T>> request) where T : class
        {
            T answer = null;
            request(value => answer = value);
            SocialProbe.Settle();
            Assert.IsNotNull(answer, "the request was answered");
            return answer;
        }

        protected static bool AnswerBool(Action<Action<bool>> request)
        {
            bool? answer = null;
            request(value => answer = value);
            SocialProbe.Settle();
            Assert.IsTrue(answer.HasValue, "the request was answered");
            return answer.Value;
        }
    }
}
