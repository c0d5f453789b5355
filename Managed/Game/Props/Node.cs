using System.Collections.Generic;
using VektuEngine;

// A waypoint of a bot route; it gives places beside itself so that several bots can walk one
// route side by side. Waypoints are inactive while a match runs.
public class Node : Bs
{
    public List<Node> links = new List<Node>();

    public override void Awake()
    {
        base.Awake();
        if (!Application.isEditor)
            Active(false);
    }

    // The linked waypoints that still exist.
    public IEnumerable<Node> Nodes
    {
        get
        {
            foreach (Node link in links)
            {
                if (link != null)
                    yield return link;
            }
        }
    }

    // A point offset units to the waypoint's left, to its right for a negative offset.
    public Vector3 GetPos(float offset)
    {
        return transform.position + transform.rotation * new Vector3(-1, 0, 0) * offset;
    }
}
