// The player's web account: where the game's web service is, whether button presses are
// reported, whether the player is logged in and the player's rank and clan. Logging in and the
// account window come with the front end.
public class Account : Bs
{
    public string siteUrl = "http://127.0.0.1/";
    public bool reportClicks;
    public bool loggedIn;
    public float rank;
    public string clan = "";
}
