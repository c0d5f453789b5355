// A bot waypoint path under a map's path group; its waypoints come with the map's props.
public class NPath : Bs
{
}
