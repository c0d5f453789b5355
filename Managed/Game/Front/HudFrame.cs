using System.Collections.Generic;
using System.Text;
using VektuEngine;

// The display's frame: the radar switch, the button editing and hiding, the crouch tint, the
// round or bomb timer, the damage flashes, and every 30 frames the progress bar's timeout and the
// top scores.
public partial class Hud
{
    public const int RefreshFrames = 30;
    public const int TopPlayers = 3;
    public const string TimeLabel = "T";
    public const string TimeSeparator = ":";
    public const string Team1Label = "Team 1: ";
    public const string Team2Label = "  Team 2: ";
    public const string SurvivalLabel = "Survived: ";
    static readonly TouchPhase[] BeganPhase = {TouchPhase.Began};
    static readonly TouchPhase[] EndedPhase = {TouchPhase.Ended};
    static readonly TouchPhase[] StationaryPhase = {TouchPhase.Stationary};

    public static Color EditColour
    {
        get { return Color.red / 2; }
    }

    public static Color PlainColour
    {
        get { return Color.white / 2; }
    }

    public void Update()
    {
        if (_Game != null && _Game.radar != null)
            _Game.radar.enabled = _Loader == null || _Loader.EnableRadar;
        UpdateEditMode();
        if (Android)
            TintCrouch();
        if (!OnPhonePlatform)
            UpdateHideEditing();
        if (hideButton != null && GetTouch(hideButton, BeganPhase))
            Switch();
        if (timeText != null)
            timeText.text = TimerText(RemainingSeconds());
        FadeFlashes();
        bool tick = _Game != null && _Game.timer != null && _Game.timer.FramesElapsed(RefreshFrames);
        if (tick)
            HideProgress();
        dragTaken = false;
        if (tick && topScoresText != null)
            topScoresText.text = TopScores();
    }

    void UpdateEditMode()
    {
        selfQuery = true;
        if (editButton != null && GetTouch(editButton, BeganPhase))
        {
            editButtons = !editButtons;
            Debug.Log("Hud: edit mode " + editButtons);
        }
        foreach (DragButton button in DragButtons)
        {
            button.enabled = editButtons;
            if (button.Texture != null)
                button.Texture.color = editButtons ? EditColour : PlainColour;
        }
        selfQuery = false;
    }

    void TintCrouch()
    {
        if (_Player == null || crouchButton == null)
            return;
        crouchButton.color = _Player.crouch ? EditColour : PlainColour;
    }

    // Off the phone platform, holding the hide button turns the buttons blue, and tapping one of
    // them meanwhile marks it hidden or shown.
    void UpdateHideEditing()
    {
        if (hideButton == null)
            return;
        if (GetTouch(hideButton, EndedPhase))
            foreach (DragButton button in DragButtons)
                if (button.Texture != null)
                    button.Texture.color = PlainColour;
        if (!GetTouch(hideButton, StationaryPhase))
            return;
        foreach (DragButton button in DragButtons)
        {
            GUITexture texture = button.Texture;
            if (texture == null || texture == lookStick)
                continue;
            texture.color = Color.blue;
            if (texture == hideButton || !GetTouch(texture, BeganPhase))
                continue;
            button.Hide = !button.Hide;
            texture.enabled = !button.Hide;
        }
    }

    // The first bomb's time (kept in minutes), else the round's.
    float RemainingSeconds()
    {
        if (_Game == null)
            return 0;
        if (_Game.bombs != null && _Game.bombs.Count > 0 && _Game.bombs[0] != null)
            return _Game.bombs[0].timeLeft * 60;
        return _Game.roundTime;
    }

    // Minutes within the hour and seconds without a leading zero: whole hours are not shown.
    // Negative, NaN and infinite times show as none left.
    public static string TimerText(float seconds)
    {
        int whole = seconds > 0 && !float.IsInfinity(seconds) ? (int)System.Math.Min(seconds, int.MaxValue) : 0;
        return TimeLabel + (whole / 60 % 60) + TimeSeparator + (whole % 60);
    }

    void FadeFlashes()
    {
        GUITexture[] flashes = {damageFlash3, damageFlash4, damageFlash1, damageFlash2};
        for (int i = 0; i < flashes.Length && i < damageIndicators.Length; ++i)
        {
            if (!(damageIndicators[i] > 0))
                continue;
            damageIndicators[i] -= Time.deltaTime;
            if (flashes[i] != null)
                flashes[i].color = Color.red * Mathf.Max(0, damageIndicators[i]);
        }
    }

    void HideProgress()
    {
        if (progressBack != null)
            progressBack.enabled = false;
        if (progressBar != null)
            progressBar.enabled = false;
    }

    // The team scores (the survival counter in a survival match that is not team deathmatch),
    // then the three best players.
    string TopScores()
    {
        var text = new StringBuilder();
        if (_Game.Survival && !_Game.TeamDeathMatchMode)
            text.Append(SurvivalLabel).Append(_Game.survivalCount);
        else
            text.Append(Team1Label).Append(_Game.tScore).Append(Team2Label).Append(_Game.ctScore);
        foreach (PlayerView view in BestPlayers())
            text.Append('\n').Append(view.playerName).Append(Game.ChatSeparator).Append(view.score);
        return text.ToString();
    }

    IEnumerable<PlayerView> BestPlayers()
    {
        var views = new List<PlayerView>();
        if (_Game.playerViews != null)
            foreach (PlayerView view in _Game.playerViews)
                if (view != null)
                    views.Add(view);
        PlayerView[] ordered = StableOrder.Ascending(views, view => -view.score);
        for (int i = 0; i < ordered.Length && i < TopPlayers; ++i)
            yield return ordered[i];
    }
}
