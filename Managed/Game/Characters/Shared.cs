// What every character shares; the characters come with their own issues.
public class Shared : Bs
{
}
