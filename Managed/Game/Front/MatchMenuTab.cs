// The pages of the in-match menu in toolbar order; their names are the toolbar's captions.
public enum MatchMenuTab
{
    Game,
    Server,
    Controls,
    Options,
}
