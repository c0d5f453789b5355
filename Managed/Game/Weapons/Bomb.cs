using VektuEngine;

// The planted bomb: every copy counts its own 45 s down with beeps that speed up; the planter's
// device decides the explosion, and a defuse from a team 2 soldier beside it ends it first. Both
// set the match controller's flag that decides the round.
public class Bomb : Bs
{
    public AudioClip beepSound;
    public AudioClip explodeSound;
    public AudioClip defuseSound;
    public AudioClip defusedVoice;
    public AudioClip plantedVoice;
    public AudioClip plantSound1;
    public AudioClip plantSound2;
    public GameObject bombExplosionPrefab;
    public float timeLeft = 0.75f;
    // A bomb its planter could not have planted never counts down.
    public bool refused;

    public const string PlantedText = "The bomb has been planted";
    public const string DefusedText = "The bomb has been defused";
    public const float KillReach = 5;
    public const float DefuseReach = 1.5f;

    // The beep spacing in milliseconds for the minutes left.
    public static int BeepPeriod(float minutesLeft)
    {
        return minutesLeft > 0.5f ? 1000 : minutesLeft > 0.2f ? 500 : 200;
    }

    public void Start()
    {
        if (!IsMine && !Planted())
        {
            refused = true;
            Debug.LogWarning("Bomb " + name + ": its planter carries no bomb or stands in no bomb zone; it is refused.");
            if (Master)
                NetworkDestroy();
            return;
        }
        if (_ObsCamera != null && plantedVoice != null)
            _ObsCamera.PlayOneShot(plantedVoice);
        if (cachedAudio != null)
        {
            PlayOneShot(plantSound1);
            PlayOneShot(plantSound2);
        }
        if (_Hud != null)
            _Hud.CenterText(PlantedText);
        if (_Game != null && !_Game.bombs.Contains(this))
            _Game.bombs.Add(this);
        Debug.Log(string.Format(GameNames.Texts.BombPlanted, NameOf(PlanterSoldier())));
    }

    static string NameOf(Shared character)
    {
        return character != null && character.pv != null ? character.pv.playerName : "";
    }

    // The defuser is the living team 2 soldier nearest to the bomb: the guard lets only one
    // within reach of it defuse.
    Player Defuser()
    {
        Player nearest = null;
        if (_Game == null)
            return null;
        foreach (Shared character in _Game.shareds)
        {
            var soldier = character as Player;
            if (soldier == null || !soldier.enabled || soldier.pv == null || soldier.pv.team != 2)
                continue;
            if (nearest == null || Vector3.Distance(soldier.transform.position, transform.position) <
                                   Vector3.Distance(nearest.transform.position, transform.position))
                nearest = soldier;
        }
        return nearest;
    }

    // The planter's soldier still carries its bomb and the bomb lies in a zone; its copy of the
    // weapon here is used up with it, so that one bomb is all it can plant.
    bool Planted()
    {
        if (!C4.InZone(transform.position))
            return false;
        Player planter = PlanterSoldier();
        if (planter == null || planter.c4 == null || planter.c4.bullets <= 0)
            return false;
        planter.c4.bullets = 0;
        return true;
    }

    Player PlanterSoldier()
    {
        if (_Game == null)
            return null;
        int planter = owned2;
        foreach (Shared character in _Game.shareds)
        {
            var soldier = character as Player;
            if (soldier != null && !soldier.bot && soldier.owned2 == planter)
                return soldier;
        }
        return null;
    }

    public void OnDisable()
    {
        if (!quitting && _Game != null)
            _Game.bombs.Remove(this);
    }

    bool RoundDecided
    {
        get { return _Game != null && (_Game.bombExploded || _Game.bombDefused); }
    }

    public void Update()
    {
        if (refused || RoundDecided)
            return;
        timeLeft -= Time.deltaTime / 60;
        if (_Game != null && _Game.timer != null && _Game.timer.TimeElapsed(BeepPeriod(timeLeft)) && cachedAudio != null)
            PlayOneShot(beepSound);
        if (IsMine && timeLeft < 0)
            RPCExplode();
    }

    public void RPCExplode()
    {
        CallRPC("Explode", new object[0]);
        if (_Shared != null && Vector3.Distance(_Shared.transform.position, transform.position) < KillReach)
            _Shared.RPCDie();
        NetworkDestroy();
    }

    [RPC]
    public void Explode()
    {
        if (_ObsCamera != null && explodeSound != null)
            _ObsCamera.PlayOneShot(explodeSound);
        if (_Game != null)
            _Game.bombExploded = true;
        Debug.Log(GameNames.Texts.BombExploded);
        if (!Android && bombExplosionPrefab != null)
            Instantiate(bombExplosionPrefab, transform.position, Quaternion.identity);
        if (_ObsCamera != null)
            _ObsCamera.PlayExplodeAnim();
    }

    // Only the bomb's owner, or the master, may remove it on every device: the defuser asks.
    public void RPCDifuse()
    {
        CallRPC("Difuse", new object[0]);
    }

    [RPC]
    public void Difuse()
    {
        if (_ObsCamera != null && defusedVoice != null)
            _ObsCamera.PlayOneShot(defusedVoice);
        if (cachedAudio != null)
            PlayOneShot(defuseSound);
        if (_Hud != null)
            _Hud.CenterText(DefusedText);
        if (_Game != null)
            _Game.bombDefused = true;
        Debug.Log(string.Format(GameNames.Texts.BombDefused, NameOf(Defuser())));
        if (IsMine || (Master && owner == null))
            NetworkDestroy();
    }
}
