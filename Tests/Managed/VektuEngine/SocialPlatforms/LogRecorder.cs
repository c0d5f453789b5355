using System;
using System.Collections.Generic;
using VektuEngine;

namespace VektuTests.SocialPlatforms
{
    // Records the messages logged while it is open.
    public sealed class LogRecorder : IDisposable
    {
        public readonly List<string> errors = new List<string>();
        public readonly List<string> messages = new List<string>();

        public LogRecorder()
        {
            Application.RegisterLogCallback(Record);
        }

        void Record(string condition, string stackTrace, LogType type)
        {
            if (type == LogType.Error)
                errors.Add(condition);
            else
                messages.Add(condition);
        }

        public void Dispose()
        {
            Application.RegisterLogCallback(null);
        }
    }
}
