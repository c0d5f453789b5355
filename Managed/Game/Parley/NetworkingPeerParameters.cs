using Brindle.Client.Parley;

// Responses and events come from the server, so every value a handler reads is checked for its
// type where it is read: a value that is missing where it is needed, or of another type, is
// reported once at level 1 with what it came with and its key, and the handler then takes its
// failure path or skips the value.
public partial class NetworkingPeer
{
    // A value the handling needs.
    bool TryReadRequired<T>(object value, string source, byte key, out T result)
    {
        if (value is T)
        {
            result = (T)value;
            return true;
        }
        result = default(T);
        ReportBadValue(value, source, key, typeof(T));
        return false;
    }

    // A value that may be absent: absent is no error, another type is.
    bool TryReadOptional<T>(object value, string source, byte key, out T result)
    {
        result = default(T);
        if (value == null)
            return false;
        return TryReadRequired(value, source, key, out result);
    }

    // A table or string that may be absent; null when it is, or when it has another type.
    T ReadOptional<T>(object value, string source, byte key) where T : class
    {
        T result;
        TryReadOptional(value, source, key, out result);
        return result;
    }

    void ReportBadValue(object value, string source, byte key, System.Type expected)
    {
        if (DebugOut < DebugLevel.Error)
            return;
        string found = value == null ? "missing" : "a " + value.GetType().Name;
        DebugReturn(DebugLevel.Error, source + ": parameter " + key + " is " + found + ", not a " + expected.Name + ".");
    }

    void DebugLine(DebugLevel level, string message)
    {
        if (DebugOut >= level)
            DebugReturn(level, message);
    }
}
