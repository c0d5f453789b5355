using VektuEngine;

// The menu scene's window. The message box reads and clears its map download.
public class LoaderGui : Bs
{
    public WWW download;

    public override void Awake()
    {
        base.Awake();
        _LoaderGui = this;
    }

    // One score board page of the account's service.
    public void DownScoreBOard(int index)
    {
        Loader loader = _Loader;
        if (loader == null || loader.account == null || loader.scoreBoards == null || index < 0 ||
            index >= loader.scoreBoards.Length)
            return;
        Download(loader.account.siteUrl + GameNames.Web.ScoreBoard, text => loader.scoreBoardText = text,
            GameNames.Web.Fields.Board, loader.scoreBoards[index]);
    }
}
