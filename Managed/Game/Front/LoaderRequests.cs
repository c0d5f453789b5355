using VektuEngine;

// The two entry points a host calls by name: a map's preview picture, and a screenshot sent to
// the game's web service.
public partial class Loader
{
    public const string PreviewExtension = ".png";

    // The picture beside the map: its URL with the file's extension replaced. Only a '.' after the
    // last '/' starts an extension, so a map without one keeps its whole URL and a dotted host
    // stays whole. A failed download is dropped.
    public void LoadMapPreview(string key, string url)
    {
        if (key == null || string.IsNullOrEmpty(url))
        {
            Debug.LogWarning("Loader: a map preview needs a key and a URL");
            return;
        }
        WWW download = new WWW(PreviewUrl(url));
        previewTimer.AddMethod(() => download.isDone, () =>
        {
            if (string.IsNullOrEmpty(download.error) && download.texture != null)
                mapPreviews[key] = download.texture;
            download.Dispose();
        });
    }

    public static string PreviewUrl(string url)
    {
        int dot = url.LastIndexOf('.');
        bool extension = dot > url.LastIndexOf('/');
        return (extension ? url.Substring(0, dot) : url) + PreviewExtension;
    }

    // The texture goes on every path, and a scene without a main camera still sends its picture.
    public void UploadScreenshot()
    {
        Hud hud = _Hud;
        if (hud != null)
            hud.CenterText("Screenshot");
        Texture2D shot = new Texture2D(Screen.width, Screen.height);
        try
        {
            shot.ReadPixels(new Rect(0, 0, shot.width, shot.height), 0, 0);
            shot.Apply();
            if (Camera.main != null)
                Camera.main.targetTexture = null;
            if (account == null)
            {
                Debug.LogWarning("Loader: no account to send the screenshot to");
                return;
            }
            Download(account.siteUrl + GameNames.Web.Screenshot, answer => { },
                GameNames.Web.Fields.Name, playerName, GameNames.Web.Fields.File, shot.EncodeToPNG());
            Debug.LogWarning("Loader: screenshot sent");
        }
        finally
        {
            Destroy(shot);
        }
    }
}
