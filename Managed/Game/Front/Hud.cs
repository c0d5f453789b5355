using VektuEngine;

// The head-up display: its touch buttons, texts and damage indicators, and the two flags the
// touch tests read. What it shows and how it fades comes with the front end.
public class Hud : Bs
{
    public GUITexture moveStick;
    public GUITexture lookStick;
    public GUITexture fireButton;
    public GUITexture reloadButton;
    public GUITexture viewButton;
    public GUITexture chatButton;
    public GUITexture jumpButton;
    public GUITexture nextGunButton;
    public GUITexture scoreButton;
    // The kill feed's lines.
    public GUIText killFeed;
    public GUITexture menuButton;
    public GUITexture crouchButton;
    public GUIText scoreText;
    public GUITexture scoreBack;
    public GUIText killText;
    public GUIText bombZoneText;
    public GUIText lifeText;
    public GUIText maxLifeText;
    public GUIText pointsText;
    public GUIText playerLine;
    public GUIText ammoText;
    public GUIText infoText;
    public TextMesh roundText;
    // Damage direction strengths, left, front, right and behind; the display fades them.
    public float[] damageIndicators = new float[4];
    // Button-layout editing is on: touch look and touch buttons ignore touches.
    public bool editButtons;
    // Raised while the display queries its own buttons, so that they answer during editing.
    public bool selfQuery;

    public void CenterText(string text)
    {
    }

    public void SetProgress(float fraction)
    {
    }

    public void SetPlayerHudActive(bool active)
    {
    }
}
