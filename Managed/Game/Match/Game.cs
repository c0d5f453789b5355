// The scene's match controller; its match comes with the match issues.
public class Game : Bs
{
    public override void Awake()
    {
        base.Awake();
        _Game = this;
        networkGroups = new bool[32];
    }
}
