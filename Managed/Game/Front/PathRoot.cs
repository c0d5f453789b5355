using System.Collections.Generic;
using VektuEngine;

// The group under which a map's bot paths hang: one entry per direct child, in child order, its
// path or null for a child without one. Read again on every enumeration, so it follows children
// added or removed since.
public class PathRoot : Bs
{
    public IEnumerable<NPath> paths
    {
        get
        {
            foreach (Transform child in transform)
                yield return child.GetComponent<NPath>();
        }
    }
}
