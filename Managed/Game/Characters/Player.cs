// The soldier character; it comes with its own issue.
public class Player : Shared
{
}
