using System.Collections.Generic;
using VektuEngine;

// A bot route: its child objects are the waypoints, and it states which kinds of character may
// walk it.
public class NPath : Bs
{
    public bool soldiers = true;
    public bool monsters;

    // Every direct child in order, its waypoint or null for a child without one.
    public IEnumerable<Node> nodes
    {
        get
        {
            foreach (Transform child in transform)
                yield return child.GetComponent<Node>();
        }
    }

    public IEnumerable<PlType> plTypes
    {
        get
        {
            if (soldiers)
                yield return PlType.Soldier;
            if (!monsters)
                yield break;
            yield return PlType.Monster;
            yield return PlType.FatMonster;
        }
    }
}
