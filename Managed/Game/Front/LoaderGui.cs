using VektuEngine;

// The lobby front end. Its screens come with the front end; the message box reads and clears its
// map download.
public class LoaderGui : Bs
{
    public WWW download;

    public override void Awake()
    {
        base.Awake();
        _LoaderGui = this;
    }
}
