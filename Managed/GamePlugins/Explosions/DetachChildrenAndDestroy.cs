using System.Collections.Generic;
using VektuEngine;

// Releases its object's children, to the scene's root or to the object's own parent, and removes
// the object itself.
public class DetachChildrenAndDestroy : MonoBehaviour
{
    public void Start()
    {
        Transform parent = transform.parent;
        if (parent == null)
        {
            transform.DetachChildren();
        }
        else
        {
            // Collected first: re-parenting changes the enumeration.
            var children = new List<Transform>();
            foreach (Transform child in transform)
                children.Add(child);
            foreach (Transform child in children)
                child.parent = parent;
        }
        Destroy(gameObject);
    }
}
