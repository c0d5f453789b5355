using VektuEngine;

// A rectangle's lower left and upper right limits.
[System.Serializable]
public class Boundary
{
    public Vector2 minimum = Vector2.zero;
    public Vector2 maximum = Vector2.zero;
}
