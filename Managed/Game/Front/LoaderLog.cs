using System.Text;
using VektuEngine;

// The log capture and the statistics overlay. The engine calls OnLogMessage on whatever thread
// logged, so the counters, lastError and logs are touched under logLock only, by the callback and
// by every reader. A touch device only counts; a desktop keeps the start of the last problem and
// the last MaxLogs lines, with a counter of those dropped. The password never reaches either.
public partial class Loader
{
    public const int MaxLogs = 1000;
    const int LastErrorLength = 60;
    const string PasswordMask = "***";
    public readonly object logLock = new object();
    public int droppedLogCount;

    public void OnLogMessage(string text, string stack, LogType type)
    {
        text = MaskPassword(text ?? "");
        stack = MaskPassword(stack ?? "");
        lock (logLock)
        {
            if (type == LogType.Error)
                ++errorCount;
            else if (type == LogType.Exception)
                ++exceptionCount;
            else
                ++otherLogCount;
            if (android)
                return;
            if (type == LogType.Error || type == LogType.Warning || type == LogType.Exception)
                lastError = text.Length > LastErrorLength ? text.Substring(0, LastErrorLength) : text;
            if (logs.Count >= MaxLogs)
            {
                logs.RemoveAt(0);
                ++droppedLogCount;
            }
            logs.Add(new MyLog(text, stack, type));
        }
    }

    // Only a password this run has already read is known here: the callback may run on any thread
    // and must not open the credential store.
    string MaskPassword(string text)
    {
        string password = passwordCache.present ? passwordCache.value : null;
        if (string.IsNullOrEmpty(password) || text.IndexOf(password, System.StringComparison.Ordinal) < 0)
            return text;
        return text.Replace(password, PasswordMask);
    }

    // The captured lines as they are now, for readers that send or show them.
    public MyLog[] CopyLogs()
    {
        lock (logLock)
            return logs.ToArray();
    }

    public string StatisticsText()
    {
        StringBuilder text = new StringBuilder();
        if (_Game != null)
            text.Append("Characters ").Append(ShownCharacters()).Append("  ");
        int actions = timer.Count + previewTimer.Count + (_Game != null && _Game.timer != null ? _Game.timer.Count : 0);
        lock (logLock)
        {
            text.Append("FPS ").Append(fps).Append("  Errors ").Append(errorCount)
                .Append("  Exceptions ").Append(exceptionCount).Append("  Other ").Append(otherLogCount)
                .Append("  Calls ").Append(rpcCount).Append("  Actions ").Append(actions).Append("  ");
            if (vektuNetwork)
                text.Append("Connections ").Append(Network.connections.Length).Append("  ");
            text.Append(lastError).Append('\n');
        }
        return text.ToString();
    }

    static int ShownCharacters()
    {
        int shown = 0;
        if (_Game.shareds != null)
            foreach (Shared character in _Game.shareds)
                if (character != null && character.visible)
                    ++shown;
        return shown;
    }
}
