using System.Text;
using System.Text.RegularExpressions;
using VektuEngine;

// The one-line chat of the match and the timed lines of the kill feed: every line shows for
// 15 s, and lines leave in the order they came. Two typed codes switch the skin set or grant
// developer rights and are never sent.
public partial class Game
{
    public const string ChatPrompt = "say:";
    public const string ChatSeparator = ": ";
    public const int LineShownMs = 15000;
    // What the touch device's font shows; the rest of a line is dropped there.
    const string TouchPattern = @"[A-Za-z0-9 .,:;!?'()+\-*/=_@#%&]+";
    const string TouchJoin = "";
    const string LineBreak = "\r\n";

    public void UpdateChat()
    {
        if (chatInput != null && chatInput.enabled)
            TypeChat(GameInput.inputString);
        else if (GameInput.GetKeyUp(KeyCode.T) || GameInput.GetKeyUp(KeyCode.Y))
            OpenChat();
        if (keyboard == null || string.IsNullOrEmpty(keyboard.text) || !keyboard.done)
            return;
        if (!CheckAdmin(keyboard.text))
            SendChat(keyboard.text);
        keyboard = null;
    }

    public void OpenChat()
    {
        if (Android)
        {
            keyboard = TouchScreenKeyboard.Open("");
            return;
        }
        if (chatInput == null)
            return;
        lockCursor = false;
        chatInput.enabled = true;
        chatInput.text = ChatPrompt;
    }

    void TypeChat(string typed)
    {
        foreach (char c in typed ?? "")
        {
            if (!chatInput.enabled)
                return;
            string text = chatInput.text ?? ChatPrompt;
            if (c == '\b')
            {
                if (text.Length > ChatPrompt.Length)
                    chatInput.text = text.Substring(0, text.Length - 1);
                else
                    CloseChat();
            }
            else if (c == '\n' || c == '\r')
            {
                string message = text.Length > ChatPrompt.Length ? text.Substring(ChatPrompt.Length) : "";
                if (message.Length > 0 && !CheckAdmin(text))
                    SendChat(message);
                CloseChat();
            }
            else
                chatInput.text = text + c;
        }
    }

    void CloseChat()
    {
        chatInput.enabled = false;
        lockCursor = true;
    }

    void SendChat(string message)
    {
        if (localView != null)
            CallRPC(Chat, localView.playerName + ChatSeparator + message);
    }

    public bool CheckAdmin(string text)
    {
        if (_Loader == null || text == null)
            return false;
        if (!string.IsNullOrEmpty(_Loader.skinCode) && text.EndsWith(_Loader.skinCode))
        {
            _Loader.altSkins = true;
            return true;
        }
        if (string.IsNullOrEmpty(_Loader.moderatorCode) || !text.EndsWith(_Loader.moderatorCode))
            return false;
        _Loader.devMode = true;
        if (localView != null)
            localView.type = 1;
        return true;
    }

    [RPC]
    public void Chat(string line)
    {
        if (Android)
            line = TouchFilter(line);
        timer.AddMethod(LineShownMs, () => {
            if (chatOutput != null)
                chatOutput.text = RemoveFirstLine(chatOutput.text ?? "");
        });
        if (chatOutput != null)
            chatOutput.text = (chatOutput.text ?? "") + LineBreak + line;
    }

    public static string TouchFilter(string line)
    {
        var kept = new StringBuilder();
        foreach (Match part in Regex.Matches(line ?? "", TouchPattern))
        {
            if (kept.Length > 0)
                kept.Append(TouchJoin);
            kept.Append(part.Value);
        }
        return kept.ToString();
    }

    public virtual void RpcKillText(string line)
    {
        if (EnableLogging)
            print(line);
        if (_Hud == null || _Hud.killFeed == null)
            return;
        _Hud.killFeed.text = (_Hud.killFeed.text ?? "") + LineBreak + line;
        timer.AddMethod(LineShownMs, () => {
            if (_Hud != null && _Hud.killFeed != null)
                _Hud.killFeed.text = RemoveFirstLine(_Hud.killFeed.text ?? "");
        });
    }

    public void RPCPrint(string text)
    {
        if (EnableLogging)
            print(text);
        if (_Hud != null)
            _Hud.CenterText(text);
    }

    // The text's animation starts over with each new text.
    public void SetMultiKillText(string text)
    {
        if (multiKillText == null)
            return;
        multiKillText.text = text;
        PlayFromStart(multiKillText.GetComponent<Animation>());
    }

    public static void PlayFromStart(Animation shown)
    {
        if (shown == null)
            return;
        shown.Stop();
        shown.Rewind();
        shown.Play();
    }
}
