using System;
using System.Collections.Generic;
using System.IO;
using System.Net.Sockets;
using System.Text;
using System.Threading;
using VektuEngine;

// The game's chat client. A background reader owns the connection: it registers the nick,
// answers pings and turns server lines into actions that the main thread runs one per frame,
// so that every chat event reaches the account on the main thread.
public class Irc : Bs
{
    public const string ServerVariable = "VEKTU_CHAT_SERVER";
    public const int MaxQueuedActions = 10000;
    const int WelcomeTimeoutMs = 60000;
    // A server holds the nick of a connection just closed for a moment; the nick is asked again.
    const int NickRetryDelayMs = 1000;
    const int NickRetries = 5;
    const string Masked = "****";

    public string userName = "vektu";
    public string userWord = "0";
    public string realName = "Vektu player";
    public string server = "127.0.0.1";
    TcpClient client;
    NetworkStream stream;
    readonly Queue<Action> actions = new Queue<Action>();
    volatile Thread thread;
    public bool logTraffic;
    volatile bool isConnected;
    public int port = 6667;
    // The account's chat page; none until the account is built.
    public IChatEvents account;
    // How long a new connection may stay without the welcome; a test may shorten it.
    public int welcomeTimeoutMs = WelcomeTimeoutMs;

    readonly object writeLock = new object();
    readonly object stateLock = new object();
    // Each Start2 begins a generation; a reader of an older one changes nothing of the newer.
    int generation;
    // Lines of the reader thread, logged by the main thread.
    readonly List<KeyValuePair<string, bool>> pendingLogs = new List<KeyValuePair<string, bool>>();
    const int MaxPendingLogs = 1000;

    public bool connected
    {
        get { return isConnected; }
    }

    public bool readerRunning
    {
        get { return thread != null; }
    }

    public string ircNick
    {
        get { return GameNames.Chat.NickPrefix + (_Loader == null ? "" : _Loader.playerName); }
    }

    public override void Awake()
    {
        enabled = false;
        base.Awake();
        UseServerVariable();
    }

    // <host>:<port>, when the environment names one.
    void UseServerVariable()
    {
        string configured = Environment.GetEnvironmentVariable(ServerVariable);
        if (string.IsNullOrEmpty(configured))
            return;
        int colon = configured.LastIndexOf(':');
        int configuredPort;
        if (colon <= 0 || !int.TryParse(configured.Substring(colon + 1), out configuredPort) || configuredPort <= 0 ||
            configuredPort > 65535)
        {
            Debug.LogWarning("Chat: " + ServerVariable + " is not <host>:<port>: \"" + configured + "\"");
            return;
        }
        server = configured.Substring(0, colon);
        port = configuredPort;
    }

    public void Start2()
    {
        enabled = true;
        int current;
        // The generation moves before the old connection closes, so that its reader's end is
        // already an earlier one's.
        lock (stateLock)
        {
            current = ++generation;
            isConnected = false;
        }
        Dispose();
        if (logTraffic)
            Debug.Log("Chat: connecting to " + server + ":" + port + " as " + ircNick);
        string nick = ircNick;
        var started = new Thread(() => ReadLoop(current, nick));
        started.IsBackground = true;
        thread = started;
        started.Start();
    }

    // The connection of the generation; its reader writes only to its own stream, so an old
    // reader's ping reply never reaches a newer connection.
    TcpClient Connect(int current)
    {
        var opened = new TcpClient();
        lock (stateLock)
        {
            if (current != generation)
                throw new IOException("replaced by a newer connection");
            client = opened;
        }
        opened.Connect(server, port);
        opened.ReceiveTimeout = welcomeTimeoutMs;
        NetworkStream openedStream = opened.GetStream();
        lock (stateLock)
        {
            if (current != generation || client != opened)
                throw new IOException("closed while connecting");
            lock (writeLock)
                stream = openedStream;
        }
        return opened;
    }

    public void Write(string line)
    {
        if (logTraffic)
            Log("Chat: > " + IrcLines.CleanText(line), false);
        Send(null, IrcLines.Encode(line, ""));
    }

    // The prefix is an ASCII command, the text UTF-8; only the prefix is logged.
    public void Write(string prefix, string text)
    {
        if (logTraffic)
            Log("Chat: > " + IrcLines.CleanText(prefix) + (text.Length > 0 && IsNickService(prefix) ? Masked : ""), false);
        Send(null, IrcLines.Encode(prefix, text));
    }

    static bool IsNickService(string prefix)
    {
        return prefix.StartsWith(NickServiceCommand(""), StringComparison.Ordinal);
    }

    void WriteOn(Stream own, string line)
    {
        if (logTraffic)
            Log("Chat: > " + IrcLines.CleanText(line), false);
        Send(own, IrcLines.Encode(line, ""));
    }

    // To the current connection's stream, or to the reader's own.
    void Send(Stream own, byte[] line)
    {
        lock (writeLock)
        {
            Stream to = own ?? stream;
            if (to == null)
                return;
            try
            {
                to.Write(line, 0, line.Length);
            }
            catch (Exception error)
            {
                Log("Chat: a line could not be sent: " + error.Message, true);
            }
        }
    }

    bool HasWriter
    {
        get
        {
            lock (writeLock)
                return stream != null;
        }
    }

    public void SendIrcMessage(string target, string text, bool isPrivate)
    {
        if (!HasWriter)
            return;
        string cleanTarget = IrcLines.CleanText(target);
        string cleanText = IrcLines.CleanText(text);
        string nick = ircNick;
        Enqueue(() => ShowMessage(isPrivate ? null : cleanTarget, cleanTarget, nick, cleanText));
        Write("PRIVMSG " + (isPrivate ? "" : IrcLines.ChannelPrefix) + cleanTarget + " :", cleanText);
    }

    public void Join(string channel)
    {
        Write("JOIN " + IrcLines.ChannelPrefix + IrcLines.CleanText(channel));
    }

    public void Leave(string channel)
    {
        Write("PART " + IrcLines.ChannelPrefix + IrcLines.CleanText(channel));
    }

    // The password goes only as the text of a line, so it is never logged.
    public void Login(string password)
    {
        Write(NickServiceCommand("IDENTIFY "), password);
    }

    public void Register(string password, string email)
    {
        Debug.LogWarning("Chat: registering " + ircNick + " with the nick service, password " + Masked);
        Write(NickServiceCommand("REGISTER "), IrcLines.CleanText(password) + " " + IrcLines.CleanText(email));
    }

    public void PassCode(string code)
    {
        Write(NickServiceCommand("CONFIRM "), code);
    }

    static string NickServiceCommand(string word)
    {
        return "PRIVMSG " + IrcLines.NickService + " :" + word;
    }

    public void Update()
    {
        FlushLogs();
        Action next = null;
        lock (actions)
        {
            if (actions.Count > 0)
                next = actions.Dequeue();
        }
        if (next != null)
            next();
        FlushLogs();
    }

    public void OnApplicationQuit()
    {
        Dispose();
    }

    // Says goodbye first, so that the server frees the nick for the next connection at once.
    public void Dispose()
    {
        if (HasWriter)
            Write("QUIT");
        TcpClient open;
        lock (stateLock)
        {
            open = client;
            client = null;
        }
        lock (writeLock)
            stream = null;
        if (open != null)
            Close(open);
    }

    // Shut down before closing: a blocked read elsewhere may keep a plain close from reaching
    // the server, which then holds the nick against the next connection.
    static void Close(TcpClient open)
    {
        try
        {
            if (open.Client != null && open.Connected)
                open.Client.Shutdown(SocketShutdown.Both);
        }
        catch (Exception)
        {
            // Already closed by the other side.
        }
        open.Close();
    }

    public int QueuedActions
    {
        get
        {
            lock (actions)
                return actions.Count;
        }
    }

    bool IsCurrent(int current)
    {
        lock (stateLock)
            return current == generation;
    }

    void ReadLoop(int current, string nick)
    {
        var warned = new HashSet<string>();
        int nickTries = 0;
        TcpClient own = null;
        try
        {
            own = Connect(current);
            NetworkStream ownStream = own.GetStream();
            var reader = new IrcLineReader(ownStream);
            WriteOn(ownStream, "NICK " + nick);
            WriteOn(ownStream, "USER " + userName + " " + userWord + " * :" + realName);
            while (true)
            {
                string line = reader.ReadLine();
                if (reader.droppedLongLine && warned.Add("long"))
                    Log("Chat: a server line over " + IrcLineReader.MaxLineBytes + " bytes was dropped", true);
                if (line == null)
                    throw new IOException("the server closed the connection");
                if (line.Length == 0)
                    throw new IOException("the server sent an empty line");
                if (logTraffic)
                    Log("Chat: < " + IrcLines.CleanText(line), false);
                Handle(IrcLines.Read(line, nick), current, nick, own, warned, ref nickTries);
            }
        }
        catch (Exception error)
        {
            if (own != null)
                own.Close();
            End(current, error);
        }
    }

    void Handle(IrcEvent read, int current, string nick, TcpClient own, HashSet<string> warned, ref int nickTries)
    {
        if (read == null)
            return;
        switch (read.kind)
        {
        case IrcEventKind.Connected:
            lock (stateLock)
            {
                if (current != generation || isConnected)
                    return;
                isConnected = true;
                own.ReceiveTimeout = 0;
            }
            Enqueue(() => Connected(nick), current, warned);
            return;
        case IrcEventKind.Ping:
            WriteOn(own.GetStream(), "PONG :" + read.text);
            return;
        case IrcEventKind.NickInUse:
            RetryNick(own, nick, ref nickTries);
            return;
        case IrcEventKind.Rejected:
            if (warned.Add(read.text))
                Log("Chat: a server line with " + read.text + " was ignored", true);
            return;
        }
        Enqueue(ActionFor(read), current, warned);
    }

    // Before the welcome only; after as many tries the reader waits for the welcome's timeout.
    void RetryNick(TcpClient own, string nick, ref int nickTries)
    {
        if (isConnected || nickTries >= NickRetries)
            return;
        ++nickTries;
        Thread.Sleep(NickRetryDelayMs);
        WriteOn(own.GetStream(), "NICK " + nick);
    }

    Action ActionFor(IrcEvent read)
    {
        switch (read.kind)
        {
        case IrcEventKind.UserList:
            return () => Tell(a => a.OnUserListReceved(read.channel, read.names));
        case IrcEventKind.PrivateMessage:
            return () => Tell(a => a.OnIrcPrivateMessage(read.nick, read.text));
        case IrcEventKind.ChannelMessage:
            return () => ShowMessage(read.channel, read.channel, read.nick, read.text);
        case IrcEventKind.Part:
            return () => Tell(a => a.OnIrcUserLeaved(read.nick, read.channel));
        case IrcEventKind.Quit:
            return () => Tell(a => a.OnIrcUserQuit(read.nick));
        case IrcEventKind.Join:
            return () => Tell(a => a.OnIrcUserJoined(read.nick, read.channel));
        default:
            return () => Tell(a => a.OnNickRegistered());
        }
    }

    void Connected(string nick)
    {
        Debug.Log("Chat: connected as " + nick);
        Tell(a => a.OnIrcConnected());
    }

    // A channel's line (logged) or a private one (channel null) for the account's chat log.
    void ShowMessage(string channel, string target, string nick, string text)
    {
        if (channel != null)
            Debug.Log("Chat: " + IrcLines.ChannelPrefix + channel + " " + TrimNick(nick) + ": " + text);
        Tell(a => a.OnIrcMessage(target, nick, text));
    }

    public static string TrimNick(string nick)
    {
        string prefix = GameNames.Chat.NickPrefix;
        return nick != null && nick.StartsWith(prefix, StringComparison.Ordinal) ? nick.Substring(prefix.Length) : nick;
    }

    void Tell(Action<IChatEvents> handler)
    {
        if (account != null)
            handler(account);
    }

    void End(int current, Exception error)
    {
        string reason = error.Message;
        lock (stateLock)
        {
            if (current != generation)
            {
                Log("Chat: an earlier connection ended (" + reason + ")", true);
                return;
            }
            isConnected = false;
            thread = null;
            client = null;
        }
        lock (writeLock)
            stream = null;
        Log("Chat: disconnected (" + reason + ")", true);
        Enqueue(() => Tell(a => a.OnIrcDisconnected()));
    }

    // The player's own lines and the disconnect are never dropped.
    void Enqueue(Action action)
    {
        lock (actions)
            actions.Enqueue(action);
    }

    void Enqueue(Action action, int current, HashSet<string> warned)
    {
        if (!IsCurrent(current))
            return;
        bool full;
        lock (actions)
        {
            full = actions.Count >= MaxQueuedActions;
            if (!full)
                actions.Enqueue(action);
        }
        if (full && warned.Add("queue"))
            Log("Chat: more than " + MaxQueuedActions + " chat events wait; the newest are dropped", true);
    }

    void Log(string line, bool warning)
    {
        lock (pendingLogs)
        {
            if (pendingLogs.Count < MaxPendingLogs)
                pendingLogs.Add(new KeyValuePair<string, bool>(line, warning));
        }
    }

    void FlushLogs()
    {
        KeyValuePair<string, bool>[] lines;
        lock (pendingLogs)
        {
            if (pendingLogs.Count == 0)
                return;
            lines = pendingLogs.ToArray();
            pendingLogs.Clear();
        }
        foreach (var entry in lines)
        {
            if (entry.Value)
                Debug.LogWarning(entry.Key);
            else
                Debug.Log(entry.Key);
        }
    }
}
