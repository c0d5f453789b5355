// A medkit on the map; it comes with the weapons issue.
public class HealthPack : Bs
{
}
