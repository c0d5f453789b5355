// One log line the loader keeps: its text, its stack trace and the engine's log type.
public struct MyLog
{
    public string text;
    public string stack;
    public VektuEngine.LogType type;

    public MyLog(string text, string stack, VektuEngine.LogType type)
    {
        this.text = text;
        this.stack = stack;
        this.type = type;
    }
}
