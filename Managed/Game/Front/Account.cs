using System;
using VektuEngine;

// The player's web account: where the game's web service is, whether button presses are
// reported, whether the player is logged in and the player's rank and clan, and the signing
// text the service shares. Logging in and the account window come with the front end.
public class Account : Bs
{
    const string SigningTextVariable = "VEKTU_WEB_SIGNING_TEXT";

    public string siteUrl = "http://127.0.0.1/";
    public bool reportClicks;
    public bool loggedIn;
    public float rank;
    public string clan = "";
    // A deployment's setting, set in the game's data; the environment's wins. Never logged.
    [SerializeField]
    string signingText = "";

    public string SigningText
    {
        get
        {
            string configured = Environment.GetEnvironmentVariable(SigningTextVariable);
            return string.IsNullOrEmpty(configured) ? signingText : configured;
        }
    }
}
