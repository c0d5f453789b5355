using System.Collections.Generic;
using VektuEngine;

// Damage, head shots, death, the kill credit and the kill report of a character. Damage is
// applied on every device by remote call; the device that deals it decides death, and the
// device that controls the character removes it.
public partial class Shared
{
    public const int HeadShotDamage = -125;
    // The most one call may take; more is no weapon's.
    public const int MaxDamageCall = -2000;
    public const float MultiKillSeconds = 2;
    public const int RespawnMs = 5000;
    public const float FallDepth = 5;
    public const int KillPoints = 100;
    public const int LeftIndicator = 0;
    public const int FrontIndicator = 1;
    public const int RightIndicator = 2;
    public const int BehindIndicator = 3;
    const int MaxDecalsPerReset = 10;
    const float BloodRayLength = 100;
    const float DecalSeconds = 10;
    const string KillSeparator = " killed ";
    const string KillerGoneText = "Your killer has left the match.";
    const string MultiKillPrefix = "Multi kill x";
    const string ReportField = "event";
    const string GameKeySeparator = "|";
    // How long a room text's suffix is: the game's kind after the room's own name.
    const int RoomSuffixLength = 4;

    // Decals of blood, bullet holes and glass hits since the match last reset the count.
    public static int decalCount;

    // The engine's form first, as for SetPlayerView.
    [RPC]
    public virtual void SetLife(int delta, NetworkViewID attackerID)
    {
        SetLife(delta, (object)attackerID);
    }

    [RPC]
    public virtual void SetLife(int delta, ParleyViewID attackerID)
    {
        SetLife(delta, (object)attackerID);
    }

    public virtual void SetLife(int delta, object attackerID)
    {
        if (!enabled)
            return;
        if (this == _Shared && _Game != null)
            _Game.lookOffset = Random.insideUnitCircle.normalized;
        attacker = ToObject<PlayerView>(attackerID);
        life += delta;
        CreateBlood();
        ShowDamageDirection();
        hitTime = Time.time;
        PlayRandom(hitSounds, 3);
        if (observed)
            CameraPlaysDamage();
    }

    [RPC]
    public virtual void SetLife2(int value)
    {
        if (!enabled)
            return;
        life = value;
    }

    [RPC]
    public virtual void HeadSHot(NetworkViewID attackerID)
    {
        HeadSHot((object)attackerID);
    }

    [RPC]
    public virtual void HeadSHot(ParleyViewID attackerID)
    {
        HeadSHot((object)attackerID);
    }

    public virtual void HeadSHot(object attackerID)
    {
        if (!enabled)
            return;
        PlayRandom(headShotSounds, 6);
        PlayerView by = ToObject<PlayerView>(attackerID);
        bool seen = observed || (by != null && by.pl != null && by.pl.observed);
        if (_Loader != null && _Loader.roundSoundsOn && seen && _Game != null)
            _Game.PlayOneShot(_Game.headShotSound);
    }

    public virtual void RPCSetLife(int delta, object attackerID)
    {
        if (!enabled)
            return;
        CallRPC("SetLife", new object[] {delta, attackerID});
        if (life <= 0)
            RPCDie();
    }

    public virtual void RPCHeadShot(object attackerID)
    {
        if (!enabled)
            return;
        CallRPC("HeadSHot", new object[] {attackerID});
        RPCSetLife(HeadShotDamage, attackerID);
    }

    // Die goes out first, so that every device knows whose kill it was when the credit arrives.
    public virtual void RPCDie()
    {
        if (EnableLogging)
            Debug.Log("Shared " + name + ": RPCDie, enabled " + enabled);
        if (!enabled)
            return;
        PlayerView killer = attacker;
        CallRPC(Die);
        if (killer != null && pv != null)
            CreditKill(killer);
        if (Survival() && bot && pv != null)
            pv.NetworkDestroy();
    }

    void CreditKill(PlayerView killer)
    {
        if (killer.team != pv.team)
            killer.CallRPC(killer.SetScore, killer.score + 1, killer.points + KillPoints);
        if (_Loader == null || !_Loader.teamDeathMatch || _Game == null)
            return;
        if (killer.team == 1)
            _Game.CallRPC(_Game.SetTScore, _Game.tScore + 1);
        else
            _Game.CallRPC(_Game.SetCTScore, _Game.ctScore + 1);
    }

    [RPC]
    public virtual void Die()
    {
        if (!enabled)
            return;
        enabled = false;
        if (EnableLogging)
            Debug.Log("Shared " + name + ": Die, record " + (pv == null ? "none" : pv.playerName) + ", attacker " +
                      (attacker == null ? "none" : attacker.playerName));
        LogDeath();
        CharacterCallRules.NoteDeath(attacker);
        if (pv != null)
            pv.deathTime = Time.time;
        PlayDeathSound();
        if (_Loader == null || !_Loader.DisableRigDolls)
            MakeBody();
        bool mine = ControlledHere;
        if (mine && _Game != null && (TeamDeathMatch() || Survival()))
            _Game.timer.AddMethod(RespawnMs, Respawn);
        if (mine && pv != null)
            pv.CallRPC(pv.SetPlayerDeaths, pv.deaths + 1);
        if (attacker != null && pv != null)
            ReportKill();
        if (mine && !bot && _Game != null)
            _Game.lastDeathTime = Time.time;
        if (mine)
            NetworkDestroy();
    }

    // The owner's device, or the master's once the owner has left the match.
    public bool ControlledHere
    {
        get
        {
            if (IsMine)
                return true;
            if (vektu || !Master)
                return false;
            return cachedParleyView != null && cachedParleyView.owner == null;
        }
    }

    void LogDeath()
    {
        if (pv == null)
            return;
        if (attacker == null)
            Debug.Log(string.Format(GameNames.Texts.Died, pv.playerName, pv.team));
        else
            Debug.Log(string.Format(GameNames.Texts.Killed, attacker.playerName, attacker.team, pv.playerName, pv.team));
    }

    void ReportKill()
    {
        if (_Game != null)
            _Game.RpcKillText(attacker.GetTeam() + " " + attacker.playerName + KillSeparator + pv.GetTeam() + " " +
                              pv.playerName);
        bool enemies = attacker.team != pv.team;
        if (_Game != null && attacker == _Game.localView && this != _Shared && enemies)
            PHPKill(1, 0, false);
        if (this == _Shared)
            PHPKill(0, 1, false);
        Shared killer = attacker.pl;
        if (killer != null && killer.observed && enemies)
            killer.MultiKill();
        if (killer == null && observed && _Hud != null)
            _Hud.CenterText(KillerGoneText);
        if (killer != null && observed)
        {
            if (EnableLogging)
                Debug.LogWarning("Shared: the camera follows the killer " + attacker.playerName);
            CameraFollows(killer);
        }
    }

    void Respawn()
    {
        if (pv == null || _Game == null)
            return;
        bool localGone = _Shared == null;
        bool again;
        if (Survival())
            again = localGone && (pv.team == 1 || TeamDeathMatch()) && !pv.bot;
        else
            again = TeamDeathMatch() && ((localGone && pv.team != 0) || pv.bot);
        if (again)
            _Game.InstanciateShared(pv, _Game.GetPrefab(pv.plType));
    }

    public void MultiKill()
    {
        if (Time.time - lastKillTime < MultiKillSeconds)
            ++multiKills;
        else
            multiKills = 1;
        lastKillTime = Time.time;
        if (_Game != null)
            _Game.SetMultiKillText(MultiKillPrefix + multiKills);
    }

    // A fall out of the map is a death; Die counts it, once.
    public void FallCheck()
    {
        if (!IsMine || _Game == null || !(posy < _Game.mapMin.y - FallDepth))
            return;
        if (EnableLogging)
            Debug.Log("Shared " + name + ": fell out of the map.");
        RPCDie();
    }

    public void BotDieCheck()
    {
        if (Time.frameCount % 15 != 0 || !Survival() || _Game == null)
            return;
        if (_Game.localView != null && pv != null && _Game.localView.team == pv.team)
        {
            RPCDie();
            return;
        }
        if (!TeamDeathMatch() && _Shared == null)
            RPCDie();
    }

    // The indicator the attacker's direction lights: a is its angle from the view, positive to
    // the left.
    public static int DamageIndicator(float a)
    {
        if (a > 135 || a < -135)
            return BehindIndicator;
        if (a > 45)
            return LeftIndicator;
        if (a < -45)
            return RightIndicator;
        return FrontIndicator;
    }

    void ShowDamageDirection()
    {
        if (!observed || attacker == null || attacker.pl == null || attacker.pl == _Shared)
            return;
        float b = clampAngle(Quaternion.LookRotation(attacker.pl.pos - pos).eulerAngles.y);
        float a = CameraOverview() ? -b : Mathf.DeltaAngle(b, cam.roty);
        if (_Hud != null)
            _Hud.damageIndicators[DamageIndicator(a)] = 1;
    }

    public void CreateBlood()
    {
        if (attacker == null || attacker.pl == null || attacker.pl.cam == null || !visible)
            return;
        if (_Loader == null || !_Loader.EnableBlood || _Game == null || _Game.bloodDecal == null)
            return;
        if (decalCount++ >= MaxDecalsPerReset)
            return;
        if (Android && !CheckRay(pos + Vector3.up * 0.1f))
            return;
        Vector3 direction = attacker.pl.cam.transform.forward + Vector3.down + Random.insideUnitSphere * 0.4f;
        RaycastHit hit;
        if (!Physics.Raycast(hpos, direction, out hit, BloodRayLength, GameNames.Layers.Sight.Mask))
            return;
        Quaternion turn = Quaternion.LookRotation(hit.normal) * Quaternion.Euler(0, 0, Random.Range(0, 360));
        GameObject decal = (GameObject)Instantiate(_Game.bloodDecal, hit.point + hit.normal * 0.04f, turn);
        if (_Game.trash != null)
            decal.transform.parent = _Game.trash;
        Destroy(decal, DecalSeconds);
    }

    void PlayDeathSound()
    {
        AudioClip clip = RandomClip(dieSounds);
        if (clip == null)
            return;
        if (observed && _ObsCamera != null && _ObsCamera.cachedAudio != null)
            PlayOneShot(_ObsCamera.cachedAudio, clip);
        else
            PlayOneShot(pos, clip);
    }

    // The ragdoll: a copy of the model whose bones fall with the character's last velocity.
    void MakeBody()
    {
        if (model == null)
            return;
        if (!enableAnims)
        {
            Transform simple = CopyModel(3);
            Vector3 r = new Vector3(Random.insideUnitCircle.x, 0, 0).normalized;
            foreach (Rigidbody body in simple.GetComponentsInChildren<Rigidbody>())
            {
                body.isKinematic = false;
                body.velocity = (vel + vel + r) * fix;
            }
            return;
        }
        if (model.cachedAnimation != null)
            Destroy(model.cachedAnimation);
        bool seen = !Android || CheckRay(hpos) || CheckRay(mpos) || ControlledHere || observed;
        if (!seen)
            return;
        SetRendererActive(true);
        Transform copy = CopyModel(Android ? 5 : 20);
        foreach (SkinnedMeshRenderer skin in copy.GetComponentsInChildren<SkinnedMeshRenderer>())
            skin.updateWhenOffscreen = true;
        bool inSpace = _Loader != null && _Loader.InSpace;
        foreach (Rigidbody body in copy.GetComponentsInChildren<Rigidbody>())
        {
            if (inSpace)
                body.useGravity = false;
            body.isKinematic = false;
            body.velocity = (vel + fallVel) * fix;
        }
        foreach (Collider part in copy.GetComponentsInChildren<Collider>())
            part.enabled = true;
        Collider root = copy.GetComponent<Collider>();
        if (root != null)
            root.enabled = false;
    }

    Transform CopyModel(float seconds)
    {
        Transform from = model.transform;
        Transform copy = (Transform)Instantiate(from, from.position, from.rotation);
        copy.SetLayer(GameNames.Layers.Bodies.number);
        if (_Game != null && _Game.trash != null)
            copy.parent = _Game.trash;
        Destroy(copy.gameObject, seconds);
        return copy;
    }

    // The report to the game's web service: a plain count, and the signed one of a logged-in
    // player in a room. An account without a site address reports nothing.
    public static void PHPKill(int kills, int deaths, bool win)
    {
        if (_Loader == null || _Loader.account == null || string.IsNullOrEmpty(_Loader.account.siteUrl))
            return;
        string kind = kills > 0 ? GameNames.Web.Kill : deaths > 0 ? GameNames.Web.Death : GameNames.Web.Win;
        Download(_Loader.account.siteUrl + GameNames.Web.Stats, answer => { }, ReportField, kind);
        if (!_Loader.account.loggedIn || string.IsNullOrEmpty(_Loader.roomName))
            return;
        string localClan = _Game != null && _Game.localView != null ? _Game.localView.clan ?? "" : "";
        Download2(GameNames.Web.Scores, answer => { }, GameNames.Web.ReportFields.GameKey, GameKey(),
                  GameNames.Web.ReportFields.Kills, kills, GameNames.Web.ReportFields.Deaths, deaths,
                  GameNames.Web.ReportFields.Reserved, "", GameNames.Web.ReportFields.GameType,
                  _Loader.GetGameType().ToString(), GameNames.Web.ReportFields.Clan, localClan,
                  GameNames.Web.ReportFields.Touch, _Loader.android || isEditor ? 1 : 0, GameNames.Web.ReportFields.Win,
                  win ? 1 : 0);
    }

    // A room text shorter than its suffix is kept whole.
    public static string GameKey()
    {
        string room = _Loader.roomName ?? "";
        string kept = room.Length >= RoomSuffixLength ? room.Substring(0, room.Length - RoomSuffixLength) : room;
        return (_Loader.serverName ?? "") + GameKeySeparator + kept;
    }

    bool TeamDeathMatch()
    {
        return _Loader != null && _Loader.teamDeathMatch;
    }

    bool Survival()
    {
        return _Loader != null && _Loader.survival;
    }

    void PlayRandom(AudioClip[] clips, float volume)
    {
        AudioClip clip = RandomClip(clips);
        if (clip != null)
            PlayOneShot(clip, volume);
    }

    static AudioClip RandomClip(AudioClip[] clips)
    {
        if (clips == null || clips.Length == 0)
            return null;
        return clips[Random.Range(0, clips.Length)];
    }

    void CameraPlaysDamage()
    {
        if (_ObsCamera != null)
            _ObsCamera.PlayDamageAnim();
    }

    static bool CameraOverview()
    {
        return _ObsCamera != null && _ObsCamera.overview;
    }

    static void CameraFollows(Shared killer)
    {
        if (_ObsCamera != null)
            _ObsCamera.FollowKiller(killer);
    }
}
