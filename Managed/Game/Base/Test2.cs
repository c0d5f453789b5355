using VektuEngine;

// An empty tool component.
public class Test2 : MonoBehaviour
{
    void Start()
    {
    }
}
