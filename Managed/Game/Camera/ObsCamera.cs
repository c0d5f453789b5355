// The main and observer camera; it comes with its own issue.
public class ObsCamera : Bs
{
}
