// What every character shares; the characters come with their own issues.
public class Shared : Bs
{
    // Keeps one of the character's two models; it comes with the characters issue.
    public void DestroyMobile()
    {
    }
}
