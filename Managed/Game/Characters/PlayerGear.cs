using System.Linq;
using VektuEngine;

// What the soldier does beside shooting: healing a team-mate, defusing and carrying the bomb,
// the touch aim assist, the survival rules against camping and for medkits, and the kamikaze's
// explosion.
public partial class Player
{
    public const float HealReach = 3;
    public const float HealSeconds = 1;
    public const float HitPause = 0.5f;
    public const float DefuseReach = 1;
    public const float DefuseSeconds = 5;
    public const int CampCheckMs = 1000;
    public const float CampSeconds = 6;
    public const float NavSampleReach = 0.5f;
    public const float MedkitReach = 1;
    public const int MedkitLife = 25;
    public const int MedkitUpTo = 75;
    public const float KamikazeBotReach = 7;
    public const float KamikazeHumanReach = 3;
    public const int KamikazeDamage = -200;
    public const float ShakeReach = 5;
    public const float AimAssistReach = 2;
    public const string CampText = "Come out! Hiding costs ";
    public const string BombText = " carries the bomb";
    // The kamikaze's explosion has been shown on this device.
    public bool explosionShown;

    public bool kamikaze
    {
        get { return pv != null && pv.kamikaze; }
    }

    static bool Held(KeyCode key)
    {
        return GameInput.GetKey(key);
    }

    bool HitRecently
    {
        get { return Time.time - hitTime <= HitPause; }
    }

    internal void UpdateHeal()
    {
        if (_Game == null || !_Game.enableHealing)
            return;
        Player target = aimed as Player;
        bool qualifies = target != null && Vector3.Distance(target.pos, pos) < HealReach &&
                         target.life < _Game.playerHealth - 1 && !target.bot && target.pv != null && pv != null &&
                         target.pv.team == pv.team;
        if (!qualifies || !Held(KeyCode.E))
        {
            healStart = 0;
            return;
        }
        if (healStart == 0)
        {
            CallRPC(PlayHealSound);
            healStart = Time.time;
            return;
        }
        if (HitRecently)
        {
            healStart = 0;
            return;
        }
        float progress = (Time.time - healStart) / HealSeconds;
        if (_Hud != null)
            _Hud.SetProgress(progress);
        if (progress > 1)
        {
            target.CallRPC(target.SetLife2, (int)_Game.playerHealth);
            healStart = 0;
        }
    }

    [RPC]
    public void PlayHealSound()
    {
        if (cachedAudio == null || _Game == null || _Game.healSound == null)
            return;
        cachedAudio.clip = _Game.healSound;
        cachedAudio.Play();
    }

    internal void UpdateC4()
    {
        // Without a bomb to defuse the count starts afresh, so that a bomb planted beside a
        // soldier already holding the key takes its full time too.
        if (_Game == null || pv == null || pv.team != 2 || _Game.bombs.Count == 0 || _Game.bombDefused)
        {
            defuseStart = Time.time;
            return;
        }
        Bomb bomb = _Game.bombs.FirstOrDefault(b => b != null && Vector3.Distance(b.transform.position, pos) < DefuseReach);
        if (bomb == null)
            defuseStart = Time.time;
        if (Held(KeyCode.E) || (Android && !HitRecently))
        {
            float progress = (Time.time - defuseStart) / DefuseSeconds;
            if (_Hud != null)
                _Hud.SetProgress(progress);
            if (progress > 1 && bomb != null)
                bomb.RPCDifuse();
        }
        else
            defuseStart = Time.time;
    }

    [RPC]
    public void AddBomb()
    {
        if (c4 == null)
            return;
        if (ControlledHere && _Hud != null && _Hud.bombZoneText != null)
            _Hud.bombZoneText.enabled = true;
        c4.bullets = 1;
        string carrier = pv == null ? name : pv.playerName;
        Debug.Log(string.Format(GameNames.Texts.BombCarried, carrier));
        if (_Game != null)
            _Game.Chat(carrier + BombText);
    }

    // Every device takes the bomb off a dead carrier; the master, whose hand-out the guard
    // accepts, gives it to another living soldier of team 1.
    void HandOnBomb()
    {
        c4.bullets = 0;
        if (Master && _Game != null)
            _Game.GiveBomb();
    }

    internal void UpdateAimBot()
    {
        if (_ObsCamera == null || gun == null)
            return;
        Camera main = Camera.main;
        Vector3 e = _ObsCamera.transform.eulerAngles;
        Shared target = null;
        if (main != null)
            target = enemies.FirstOrDefault(enemy => enemy.visible && CheckRay(enemy.hpos) && UnderCrosshair(main, enemy));
        gun.wantButton = false;
        if (target == null)
            return;
        Vector3 a = Quaternion.LookRotation(target.hpos - main.transform.position).eulerAngles;
        var d = new Vector3(0, Mathf.DeltaAngle(e.y, a.y), 0);
        float aim = _Game == null ? 0 : _Game.aim;
        mouseInput += d * Mathf.Min(0.04f, Time.deltaTime) * aim * 2 / Mathf.Max(15, Vector3.Distance(pos, target.pos)) * 10;
    }

    bool UnderCrosshair(Camera main, Shared enemy)
    {
        Vector3 centre = _ObsCamera.crosshairCenter;
        float distance = Vector3.Distance(enemy.pos, _ObsCamera.transform.position);
        Vector3 p = main.ScreenToWorldPoint(new Vector3(centre.x, centre.y, distance));
        Vector3 off = p - enemy.hpos;
        off.y = 0;
        return off.magnitude < AimAssistReach;
    }

    internal void UpdateCamping()
    {
        if (_Loader == null || !_Loader.survival || pv == null || pv.bot)
            return;
        if (timer.TimeElapsed(CampCheckMs))
            CheckCamping();
        PickUpMedkit();
    }

    internal void CheckCamping()
    {
        NavMeshHit hit;
        if (NavMesh.SamplePosition(pos, out hit, NavSampleReach, 1) && SomeBotReaches())
            reachableTime = Time.time;
        if (Time.time - reachableTime <= CampSeconds)
            return;
        if (_Hud != null)
            _Hud.CenterText(CampText + campDamage);
        campDamage += 2;
        RPCSetLife(-campDamage, pv.ViewID);
    }

    // Fewer than two walking bots prove nothing, so the soldier counts as reachable then.
    bool SomeBotReaches()
    {
        var walkers = _Game.shareds.Where(s => s != null && s.navMeshAgentCache != null).ToList();
        if (walkers.Count < 2)
            return true;
        return walkers.Any(s => s.navMeshAgentCache.pathStatus == NavPathStatus.Complete &&
                                Vector3.Distance(s.navMeshAgentCache.pathEndPosition, s.navDestination) < NavSampleReach);
    }

    void PickUpMedkit()
    {
        HealthPack pack = _Game.healthPacks.FirstOrDefault(h => h != null && Vector3.Distance(h.transform.position, pos) < MedkitReach);
        if (pack == null || (life > MedkitUpTo && _Game.limitHealth))
            return;
        Destroy(pack.gameObject);
        _Game.healthPacks.Remove(pack);
        if (_Game.medkitSound != null)
            PlayOneShot(_Game.medkitSound);
        if (ControlledHere)
            CallRPC(SetLife2, life + MedkitLife);
    }

    internal void UpdateAlways()
    {
        if (_Loader != null && _Loader.survival && pv != null && pv.team == 2 && _Game != null)
            _Game.survivor = pv;
    }

    // A kamikaze brought down by anything but a head shot explodes.
    public override void RPCSetLife(int delta, object attackerID)
    {
        if (!enabled)
            return;
        if (delta != HeadShotDamage && kamikaze && life + delta <= 0)
            RPCExplode();
        base.RPCSetLife(delta, attackerID);
    }

    public void RPCExplode()
    {
        if (exploded)
            return;
        exploded = true;
        CallRPC(Explode);
        if (_Game == null || pv == null)
            return;
        int damage = pv.bot ? KamikazeDamage : -(int)(100 * _Game.botAccuracy);
        foreach (Shared other in _Game.shareds.ToList())
        {
            if (other == null || other == this || other.pv == null)
                continue;
            float reach = other.pv.bot ? KamikazeBotReach : KamikazeHumanReach;
            if (Vector3.Distance(other.pos, pos) < reach)
                other.RPCSetLife(damage, pv.ViewID);
        }
    }

    [RPC]
    public void Explode()
    {
        explosionShown = true;
        if (EnableLogging)
            Debug.LogWarning("Player " + name + ": the kamikaze explodes");
        attacker = pv;
        CreateBlood();
        bool effects = _Loader != null && _Loader.EnableEffects;
        if (!Android || (effects && Camera.main != null && CheckRayOrNear(mpos)))
            ExplosionEffect.Make(kamikazeExplosion, mpos, Android, ExplosionEffect.DetailField);
        PlayOneShot(transform.position, kamikazeSound);
        if (_Shared != null && _ObsCamera != null && Vector3.Distance(_Shared.pos, pos) < ShakeReach)
            _ObsCamera.PlayExplodeAnim();
    }
}
