// The lobby front end. Its screens come with the front end.
public class LoaderGui : Bs
{
    public override void Awake()
    {
        base.Awake();
        _LoaderGui = this;
    }
}
