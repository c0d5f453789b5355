// A planted bomb; it comes with its own issue.
public class Bomb : Bs
{
}
