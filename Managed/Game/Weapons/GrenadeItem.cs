using VektuEngine;

// The grenade in flight: a rigid body that bounces with a sound and goes off 1.5 s after it
// started. The device that controls the thrower's record deals the damage within the radius and
// announces the explosion, which every device shows.
public class GrenadeItem : Bs
{
    public AudioClip explosionSound;
    public AudioClip bounceSound;
    public GameObject explosionPrefab;
    public PlayerView thrower;
    public float startTime;
    public float radius = 10;
    bool exploded;

    public const float FuseSeconds = 1.5f;
    public const int BotDamage = -200;
    public const int FullDamage = 70;
    public const float DecalLift = 0.1f;
    public const float DecalRay = 1;

    public void Start()
    {
        startTime = Time.time;
    }

    [RPC]
    public void Shoot(Vector3 position, Vector3 velocity, NetworkViewID throwerId)
    {
        Shoot(position, velocity, (object)throwerId);
    }

    [RPC]
    public void Shoot(Vector3 position, Vector3 velocity, ParleyViewID throwerId)
    {
        Shoot(position, velocity, (object)throwerId);
    }

    public void Shoot(Vector3 position, Vector3 velocity, object throwerId)
    {
        thrower = ToObject<PlayerView>(throwerId);
        transform.position = position;
        if (rigidbody != null)
            rigidbody.velocity = velocity;
    }

    public void OnCollisionEnter(Collision collision)
    {
        if (bounceSound != null && cachedAudio != null)
            PlayOneShot(bounceSound);
    }

    public void Update()
    {
        if (!exploded && thrower != null && thrower.IsMine && Time.time - startTime > FuseSeconds)
            RPCExplode();
    }

    // The change a character at this distance takes, 0 outside the radius.
    public int LifeChange(Shared character, float distance)
    {
        if (distance >= radius)
            return 0;
        return character.bot ? BotDamage : (int)(-FullDamage * (1 - distance / radius));
    }

    // The thrower hurts itself but not its team-mates; walls do not shield. Its own character
    // comes last: once it is dead no damage may be dealt in its name.
    public void RPCExplode()
    {
        exploded = true;
        if (_Game != null && thrower != null)
        {
            Shared own = null;
            foreach (Shared character in _Game.shareds.ToArray())
            {
                if (character == null || character.pv == null)
                    continue;
                if (character.pv == thrower)
                    own = character;
                else if (character.pv.team != thrower.team)
                    Hurt(character);
            }
            if (own != null)
                Hurt(own);
        }
        CallRPC("Explode", new object[0]);
        NetworkDestroy();
    }

    void Hurt(Shared character)
    {
        float distance = Vector3.Distance(character.transform.position, transform.position);
        if (distance < radius)
            character.RPCSetLife(LifeChange(character, distance), thrower.ViewID);
    }

    [RPC]
    public void Explode()
    {
        Vector3 at = transform.position;
        bool seen = Camera.main != null && CheckRayOrNear(at) && (_Loader == null || _Loader.EnableEffects);
        if (seen || !Android)
            ExplosionEffect.Make(explosionPrefab, at, Android, ExplosionEffect.DurationField);
        PlayOneShot(at, explosionSound);
        if (_Shared != null && _ObsCamera != null && Vector3.Distance(_Shared.transform.position, at) < radius)
            _ObsCamera.PlayExplodeAnim();
        RaycastHit hit;
        if (_Game != null && _Game.explosionDecal != null &&
            Physics.Raycast(at, Vector3.down, out hit, DecalRay, GameNames.Layers.Sight.Mask))
        {
            Object decal = Instantiate(_Game.explosionDecal, hit.point + Vector3.up * DecalLift, Quaternion.LookRotation(hit.normal));
            Destroy(decal, Android ? 10 : 20);
        }
    }
}
