using VektuEngine;

// A hostage made at a place of the hostage tag; following a rescuer comes with its own issue.
public class Hostage : Bs, IReset
{
    public Component model;
    public Shared rescuer;
    public NavMeshAgent agent;
    public Animation anim;
    public AudioClip savedSound;
    public Transform visCenter;
    public AudioClip pickupSound;
    public Vector3 startPos;
    public bool saved;
    public bool shown = true;

    public void Reset()
    {
    }
}
