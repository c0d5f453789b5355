using System;
using VektuEngine;

// The menu window of a match: team and skin choice, spectating, leaving, the player list, bots,
// the host's match settings, the touch controls and the options. The match opens it by
// enabling it; it closes itself by disabling. While it is enabled no touch button reacts.
public partial class GameGui : Bs
{
    public const int WindowWidth = 450;
    public const int MaxWindowHeight = 1000;
    public const string Title = "Match menu";
    public const string TabStyle = "menuTabs";
    const string LeaveText = "Leave the match";
    const string CloseText = "Close";
    static readonly string[] tabCaptions = Enum.GetNames(typeof(MatchMenuTab));

    public bool choosingSkin;
    public int chosenTeam;
    public Vector2 scroll;
    public int tab;

    public override void Awake()
    {
        base.Awake();
        _GameGui = this;
        if (EnableLogging)
            print("GameGui: awake");
    }

    void Start()
    {
        if (_Loader != null && _Loader.AutoFullScreen && Application.isWebPlayer)
            _Loader.SetFullScreen();
        if (Android)
            UpdateIconSize();
    }

    void OnGUI()
    {
        if (_Account != null && _Account.enabled)
            return;
        if (_Loader != null)
            GUI.skin = _Loader.GetSkin();
        if (lockCursor)
        {
            enabled = false;
            return;
        }
        DrawWindow(WindowSize(Android, Screen.width, Screen.height), Title, Window, WindowEnum.Teams);
    }

    // A touch screen narrower than the window gets all of its width.
    public static Vector2 WindowSize(bool touch, int screenWidth, int screenHeight)
    {
        int width = touch ? Math.Min(screenWidth, WindowWidth) : WindowWidth;
        return new Vector2(width, Math.Min(screenHeight, MaxWindowHeight));
    }

    // Until the match has made this player's record there is nothing to choose, only the way out.
    void Window(int id)
    {
        PlayerView own = LocalView;
        if (own == null)
        {
            if (Button(LeaveText))
                LeaveRoom();
            return;
        }
        bool closable = own.team != 0;
        GUILayout.BeginHorizontal();
        tab = GUILayout.Toolbar(tab, tabCaptions, ToolbarStyle(), GUILayout.MaxWidth(ToolbarWidth(closable)));
        if (closable && Button(CloseText, GUILayout.ExpandWidth(false)))
            enabled = false;
        GUILayout.EndHorizontal();
        scroll = GUILayout.BeginScrollView(scroll);
        DrawTab();
        GUILayout.EndScrollView();
    }

    void DrawTab()
    {
        switch ((MatchMenuTab)tab)
        {
        case MatchMenuTab.Game:
            Game();
            break;
        case MatchMenuTab.Server:
            ServerSettings();
            break;
        case MatchMenuTab.Controls:
            Controls();
            break;
        case MatchMenuTab.Options:
            Settings();
            break;
        }
    }

    // What the window leaves the tabs beside the close button, so that on a narrow screen the
    // tabs narrow rather than run out of the window.
    float ToolbarWidth(bool closable)
    {
        GUISkin skin = GUI.skin;
        float width = WindowSize(Android, Screen.width, Screen.height).x - skin.window.padding.horizontal;
        if (closable)
            width -= skin.button.CalcSize(new GUIContent(CloseText)).x + skin.button.margin.horizontal;
        return Math.Max(0, width);
    }

    // A skin without the menu's own toolbar style draws the tabs as buttons.
    static GUIStyle ToolbarStyle()
    {
        GUISkin skin = GUI.skin;
        return skin.FindStyle(TabStyle) ?? skin.button;
    }

    public void Settings()
    {
        if (_Loader != null)
            _Loader.Settings();
    }

    static PlayerView LocalView
    {
        get { return _Game == null ? null : _Game.localView; }
    }

    bool MayChangeSettings
    {
        get { return Master || (_Loader != null && _Loader.moderator); }
    }
}
