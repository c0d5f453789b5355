// The in-match menu; while it is enabled no touch button reacts. Its windows come with the
// front end.
public class GameGui : Bs
{
    public override void Awake()
    {
        base.Awake();
        _GameGui = this;
    }
}
