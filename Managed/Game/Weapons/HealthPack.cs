using VektuEngine;

// A medkit on the map: it keeps the match controller's list of medkits current.
public class HealthPack : Bs
{
    public void Start()
    {
        if (_Game != null && !_Game.healthPacks.Contains(this))
            _Game.healthPacks.Add(this);
    }

    // Even while quitting: a list that names a gone medkit would hand it out.
    public void OnDisable()
    {
        if (_Game != null)
            _Game.healthPacks.Remove(this);
    }
}
