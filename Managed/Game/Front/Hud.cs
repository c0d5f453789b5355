using VektuEngine;

// The head-up display of a match: the texts, bars, flashes and touch buttons the match
// controller, the characters, the weapons and the camera read and write, the centre message and
// the progress bar, and the two flags the touch tests read while the buttons are arranged.
// Its frame (timer, flashes, top scores and the button editing) is in HudFrame.cs.
public partial class Hud : Bs
{
    // The bar's width in pixels at a fraction of 1.
    public const float ProgressWidth = 512;
    // Screens narrower than this show the score board in the small font.
    public const int SmallScreenWidth = 700;
    // The radar's side in pixels at a scale of 1.
    public const float RadarSide = 200;

    // The bomb indicator; green at start, the bomb item makes it blink.
    public GUIText bombZoneText;
    public GUITexture progressBar;
    public GUITexture progressBack;
    public GUIText lifeText;
    // The followed character's maximum life.
    public GUIText maxLifeText;
    public GUIText timeText;
    // The followed character's record's points, and its line of score and deaths.
    public GUIText pointsText;
    public GUIText playerLine;
    public GUIText ammoText;
    public GUIText scoreText;
    public GUITexture scoreBack;
    // Active only on touch devices.
    public Transform touchControls;
    // What belongs to the local player's character.
    public Transform playerHud;
    // The teammate the local character aims at, empty otherwise.
    public GUIText infoText;
    public GUIText centerText;
    public GUIText killText;
    // The kill feed's lines.
    public GUIText killFeed;
    // Damage flashes: right, behind, left and front of the view.
    public GUITexture damageFlash1;
    public GUITexture damageFlash2;
    public GUITexture damageFlash3;
    public GUITexture damageFlash4;
    public GUITexture lookStick;
    // The second look area, shown when the player turns it on in the menu's controls.
    public Transform lookPad2;
    public GUITexture moveStick;
    public GUITexture fireButton;
    public GUITexture editButton;
    public GUITexture reloadButton;
    public GUITexture viewButton;
    public GUITexture chatButton;
    public GUITexture jumpButton;
    public GUITexture nextGunButton;
    public GUITexture scoreButton;
    public GUITexture menuButton;
    public GUITexture hideButton;
    public GUITexture crouchButton;
    public GUIElement cameraText;
    public GUIText roundText;
    public GUIText topScoresText;
    public Font smallFont;
    public GUIElement cameraText2;
    public bool playerHudActive = true;
    // Button-layout editing is on: touch look and touch buttons ignore touches.
    public bool editButtons;
    // Raised while the display or a drag button queries its own buttons, so that they answer
    // during editing.
    public bool selfQuery;
    // Buttons marked hidden are not drawn.
    public bool concealHidden;
    // Flash strengths of damageFlash3, damageFlash4, damageFlash1 and damageFlash2: damage from
    // the left, the front, the right and behind.
    public float[] damageIndicators = new float[4];
    // A drag button already moved in this frame.
    public bool dragTaken;

    DragButton[] dragButtons;

    // Every drag button under the display, active or not, found once.
    public DragButton[] DragButtons
    {
        get
        {
            if (dragButtons == null)
                dragButtons = GetComponentsInChildren<DragButton>(true);
            return dragButtons;
        }
    }

    // The phone platform this game runs on; the hide mode's editing is for the others.
    protected virtual bool OnPhonePlatform
    {
        get { return Application.platform == RuntimePlatform.PhonePlayer; }
    }

    public void Start()
    {
        Debug.Log("Hud: match \"" + Application.loadedLevelName + "\" started");
        if (touchControls != null)
            touchControls.SetActive(Android);
        if (lookPad2 != null)
            lookPad2.SetActive(false);
        if (Android && !OnPhonePlatform && menuButton != null)
            menuButton.gameObject.active = false;
        Material bombLook = bombZoneText != null ? bombZoneText.material : null;
        if (bombLook != null)
            bombLook.color = Color.green;
        Switch();
        if (Screen.currentResolution.width < SmallScreenWidth && scoreText != null && smallFont != null)
            scoreText.font = smallFont;
        PlaceRadar();
    }

    // A square around the radar texture's place, as large as the player's radar scale asks.
    void PlaceRadar()
    {
        if (_Game == null || _Game.radar == null)
            return;
        float side = RadarSide * (_Loader == null ? 1 : _Loader.RadarScale);
        _Game.radar.pixelInset = new Rect(-side / 2, -side / 2, side, side);
    }

    // Replays the centre text's animation from its start.
    public void CenterText(string text)
    {
        if (centerText == null)
            return;
        centerText.text = text;
        Animation animation = centerText.GetComponent<Animation>();
        if (animation == null)
            return;
        animation.Rewind();
        animation.Play();
    }

    // Shows the bar until the next 30-frame tick. A fraction outside 0 to 1, or none at all,
    // would give a bar of negative or undefined width: it is clamped, NaN as 0.
    public void SetProgress(float fraction)
    {
        if (progressBar == null)
            return;
        if (progressBack != null)
            progressBack.enabled = true;
        progressBar.enabled = true;
        Rect inset = progressBar.pixelInset;
        inset.width = ProgressWidth * (float.IsNaN(fraction) ? 0 : Mathf.Clamp01(fraction));
        progressBar.pixelInset = inset;
    }

    public void SetPlayerHudActive(bool active)
    {
        if (active == playerHudActive)
            return;
        playerHudActive = active;
        if (playerHud != null)
            playerHud.SetActive(active);
    }

    // Shows or conceals the buttons marked hidden.
    public void Switch()
    {
        concealHidden = !concealHidden;
        foreach (DragButton button in DragButtons)
            if (button.Hide && button.Texture != null)
                button.Texture.enabled = !concealHidden;
    }
}
