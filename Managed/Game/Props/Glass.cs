using VektuEngine;

// A breakable pane: below zero life it hides its intact parts and, near the local camera, bursts
// into short-lived pieces pushed away from the hit point; it is whole again at each new round.
public class Glass : Bs, IReset
{
    public const float SmallestBurst = 0.3f;
    public const int MaxEffectsPerWindow = 10;
    public const float PiecesSeconds = 3;
    public const float PushForce = 50;
    public const float PushRadius = 1;

    public Object piecesPrefab;
    public int life;
    public int startLife;

    public void Start()
    {
        if (_Game == null)
        {
            Object.Destroy(gameObject);
            return;
        }
        if (!_Game.resets.Contains(this))
            _Game.resets.Add(this);
        startLife = life;
    }

    public void Reset()
    {
        life = startLife;
        gameObject.SetActiveRecursively(true);
    }

    // A shot's damage to the pane: the reduced life and where it hit.
    [RPC]
    public void SetLife(int value, Vector3 point)
    {
        life = value;
        if (life >= 0)
            return;
        Collider pane = GetComponentInChildren<Collider>();
        Vector3 size = pane != null ? pane.bounds.size : Vector3.zero;
        foreach (Transform child in transform)
            child.gameObject.SetActiveRecursively(false);
        Debug.Log(string.Format(GameNames.Texts.GlassBroken, name));
        if (!Bursts(size, point))
            return;
        Burst(size, point, pane);
        AudioSource breaking = GetComponentInChildren<AudioSource>();
        if (breaking != null)
            breaking.Play();
    }

    // Every break counts towards the effect window, whether or not it bursts.
    bool Bursts(Vector3 size, Vector3 point)
    {
        bool underLimit = effectsThisFrame++ < MaxEffectsPerWindow;
        return size.magnitude > SmallestBurst && (_Loader == null || _Loader.EnableEffects) && Camera.main != null &&
               CheckRayOrNear(point) && underLimit;
    }

    void Burst(Vector3 size, Vector3 point, Collider pane)
    {
        if (piecesPrefab == null)
            return;
        var pieces = (GameObject)Instantiate(piecesPrefab, transform.position, Quaternion.identity);
        Object.Destroy(pieces, PiecesSeconds);
        pieces.transform.localScale = size;
        Renderer look = pane != null ? pane.renderer : null;
        foreach (Transform piece in pieces.transform.GetTransforms())
        {
            if (piece.rigidbody == null)
                continue;
            piece.rigidbody.AddExplosionForce(PushForce, point, PushRadius);
            if (piece.renderer != null && look != null)
                piece.renderer.sharedMaterial = look.sharedMaterial;
        }
    }

    // A pane already broken breaks on the joiner too; an untouched one has nothing to tell.
    public override void OnPlConnected()
    {
        if (life == startLife)
            return;
        CallRPCTo(nameof(SetLife), new object[] {life, transform.position});
    }
}
