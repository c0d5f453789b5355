using System;
using System.Collections.Generic;
using VektuEngine;
using Random = VektuEngine.Random;

// The firearm: automatic fire while the networked button is held, spread from recoil and
// movement, hit scans through surfaces with their effects and damage, and magazine reloads. Every
// copy plays the shots when the button state arrives; only the controlled copy sends the button,
// the reloads and the damage.
public class Ak47 : GunBase
{
    public AudioClip[] shootSounds;
    public AudioClip[] shootSounds2;
    public ParticleEmitter tpMuzzle;
    public Component tpModel;
    public float drawSpeed;
    public int damage;
    public int magazineSize;
    public float kick;
    public float recoilAdd;
    public float fireInterval;
    public float shootTimer;
    public int penetration;
    public float reloadStart;
    public float pressTime;

    public const string ModelName = "Ak47Model";
    public const float PressSpacing = 0.2f;
    public const float RecentShotSeconds = 0.2f;
    public const float RecoilDecay = 20;
    public const float MaxRecoil = 15;
    public const float DrawShare = 0.7f;
    public const float EffectsRange = 50;
    public const float DamageRange = 1000;
    public const float PushForce = 1500;
    public const int MaxEffectsPerWindow = 10;
    // The scan never loops on a surface: it ends after this many hits whatever their distances.
    public const int MaxHits = 32;
    public const float BehindSurface = 0.01f;
    public const float InsideDistance = 0.001f;
    public const float HoleLift = 0.04f;

    public static int EffectsMask
    {
        get { return GameNames.Layers.Sight.Mask | GameNames.Layers.Props.Mask; }
    }

    public Ak47()
    {
        drawSpeed = 1;
        damage = 26;
        magazineSize = 30;
        kick = 1;
        recoilAdd = 5;
        fireInterval = 0.1f;
        penetration = 1;
    }

    public AnimationState handsReload
    {
        get { return HandsState(GameNames.Clips.Reload); }
    }

    public AudioClip[] shootSoundGet
    {
        get { return _Loader != null && _Loader.altSounds ? shootSounds2 : shootSounds; }
    }

    protected virtual string FirstPersonModel
    {
        get { return ModelName; }
    }

    protected virtual string HandsName
    {
        get { return GameNames.Objects.Hands; }
    }

    public override void Awake()
    {
        base.Awake();
        FindFirstPerson(FirstPersonModel, HandsName);
        Transform particles = fpModel == null ? null : fpModel.FindChild(GameNames.Objects.Particles);
        Transform flash = fpModel == null ? null : fpModel.FindChild(GameNames.Objects.Flash);
        fpParticles = particles == null ? null : particles.GetComponent<ParticleEmitter>();
        muzzleFlash = flash == null ? null : flash.gameObject;
        Awake2();
    }

    public override void Start()
    {
        base.Start();
        AnimationState reload = handsReload;
        if (reload != null)
            reload.layer = 1;
        AnimationState draw = handsDraw;
        if (draw != null)
            draw.speed = drawSpeed;
    }

    static float Length(AnimationState state)
    {
        return state == null ? 0 : state.length;
    }

    float ReloadLength
    {
        get { return Length(handsReload); }
    }

    bool Ready
    {
        get
        {
            return bullets > 0 && Time.time - reloadStart >= ReloadLength &&
                   Time.time - enableTime >= Length(handsDraw) / drawSpeed * DrawShare;
        }
    }

    public void Update()
    {
        if (pl == null || !pl.visibleOrBot)
            return;
        shootTimer += Time.deltaTime;
        recentlyFired = Time.time - pl.lastShotTime < RecentShotSeconds;
        recoil = Mathf.MoveTowards(recoil, 0, Time.deltaTime * RecoilDecay);
        if (IsMine)
            SendButton();
        if (mouseButton && shootTimer >= fireInterval)
        {
            shootTimer %= fireInterval;
            shoot();
        }
        timer.Update();
    }

    // A press at most once per 0.2 s, a release at once; a weapon that cannot fire lets go.
    void SendButton()
    {
        if (Ready)
        {
            if (wantButton != mouseButton && (Time.time - pressTime > PressSpacing || !wantButton))
                CallRPC("SetMouseButton", new object[] {wantButton});
            return;
        }
        if (mouseButton)
            CallRPC("SetMouseButton", new object[] {false});
        if (bullets <= 0 && spareBullets > 0 && Time.time - reloadStart > ReloadLength)
            CallRPC("Reload", new object[0]);
    }

    [RPC]
    public override void SetMouseButton(bool b)
    {
        if (b)
        {
            pressTime = Time.time;
            shootTimer = 0;
            shoot();
        }
        mouseButton = b;
    }

    public override void OnRDown()
    {
        if (IsMine && pl != null && pl.visibleOrBot && Time.time - reloadStart > ReloadLength && bullets != magazineSize &&
            spareBullets > 0)
            CallRPC("Reload", new object[0]);
    }

    // The spare count only decides whether a reload may start: the game's ammunition is endless.
    [RPC]
    public virtual void Reload()
    {
        reloadStart = Time.time;
        if (pl != null && pl == _Shared && _ObsCamera != null)
            _ObsCamera.scope = false;
        int wholeSeconds = (int)Math.Floor(ReloadLength);
        timer.AddMethod(wholeSeconds * 1000, Refill);
        AnimationState reload = handsReload;
        if (Observed && reload != null)
            an.Play(reload.name);
        AnimationState body = playerReload;
        if (enableAnims && body != null && pl.an != null)
            pl.an.CrossFade(body.name);
    }

    void Refill()
    {
        bullets += Math.Min(magazineSize - bullets, spareBullets);
    }

    public void OnReloaded()
    {
    }

    public void OnSetID()
    {
        enabled = true;
    }

    public Ray ShotRay()
    {
        var ray = new Ray(pl.cam.position, pl.camOffset.transform.forward);
        Vector3 direction = ray.direction + Random.insideUnitSphere * recoil * recoilSpread + spread * Random.insideUnitSphere;
        if (!pl.crouch && !pl.stref && pl.controller != null)
            direction += Random.insideUnitSphere * moveSpread * pl.controller.velocity.magnitude;
        ray.direction = direction;
        return ray;
    }

    bool TouchDevice
    {
        get { return Android; }
    }

    bool EffectsOn
    {
        get { return _Loader == null || _Loader.EnableEffects; }
    }

    bool ThroughWalls
    {
        get { return _Game != null && _Game.shootThroughWalls; }
    }

    public void shoot()
    {
        if (pl == null || pl.cam == null || pl.camOffset == null)
            return;
        Ray ray = ShotRay();
        bullets -= 1;
        if (Observed)
        {
            Transform aim = pl.camOffset.transform;
            aim.localRotation = Quaternion.Euler(aim.localEulerAngles + (Random.insideUnitSphere + new Vector3(-1, 0, 0)) * kick);
        }
        AudioClip[] sounds = shootSoundGet;
        if (sounds != null && sounds.Length > 0)
            pl.PlayOneShot(sounds.Random());
        pl.lastShotTime = Time.time;
        if (!pl.visibleOrBot)
            return;
        PlayMuzzle();
        if (Observed || !TouchDevice || pl.bot)
        {
            float dist = EffectsOn ? EffectsScan(ray) : 0;
            if (!TouchDevice && EffectsOn && dist != 0)
                ExitHoles(ray, dist);
            DamageScan(ray);
            PlayFire();
        }
        recoil = Mathf.Min(recoil + recoilAdd, MaxRecoil);
    }

    void PlayMuzzle()
    {
        bool thirdPerson = _ObsCamera != null && _ObsCamera.thirdPerson;
        if (!Observed || thirdPerson)
        {
            if (!enableAnims)
                return;
            Animation model = tpModel == null ? null : tpModel.GetComponent<Animation>();
            if (model != null)
                model.Play();
            if (tpMuzzle != null)
                tpMuzzle.Emit();
            return;
        }
        if (muzzleFlash != null)
        {
            Material[] materials = pl.muzzleMaterials;
            if (muzzleFlash.renderer != null && materials != null && materials.Length > 0)
                muzzleFlash.renderer.material = materials.Random();
            if (muzzleFlash.animation != null)
                muzzleFlash.animation.Play();
        }
        if (fpParticles != null && !(_Loader != null && _Loader.reducedViewEffects))
            fpParticles.Emit();
    }

    void PlayFire()
    {
        AnimationState fire = HandsState(GameNames.Clips.Fire);
        if (!Observed || fire == null)
            return;
        fire.time = 0;
        an.Play(fire.name, PlayMode.StopSameLayer);
    }

    // Takes one effect out of the shared window; false once ten were made in it.
    static bool TakeEffect()
    {
        return effectsThisFrame++ < MaxEffectsPerWindow;
    }

    float EffectsScan(Ray ray)
    {
        int count = 0;
        float dist = 0;
        foreach (RaycastHit hit in RaycastAll(ray, EffectsRange, EffectsMask))
        {
            dist += hit.distance;
            if (TakeEffect())
                Sparks(hit);
            count += 1;
            if (penetration < count || !ThroughWalls || TouchDevice)
                break;
        }
        return dist;
    }

    void Sparks(RaycastHit hit)
    {
        if (_Game != null && _Game.sparks != null)
        {
            _Game.sparks.position = hit.point;
            _Game.sparks.rotation = Quaternion.LookRotation(hit.normal);
            foreach (ParticleEmitter emitter in _Game.sparkEmitters ?? new ParticleEmitter[0])
                if (emitter != null)
                    emitter.Emit();
        }
        AudioClip[] ricochets = pl.bulletricGet;
        if (ricochets != null && ricochets.Length > 0)
            PlayOneShot(hit.point, ricochets.Random());
        hole(hit);
    }

    void ExitHoles(Ray ray, float dist)
    {
        Vector3 direction = ray.direction.normalized;
        var back = new Ray(ray.origin + direction * dist, -direction);
        foreach (RaycastHit hit in RaycastAll(back, dist, GameNames.Layers.Sight.Mask))
            hole(hit);
    }

    void DamageScan(Ray ray)
    {
        int count = 0;
        foreach (RaycastHit hit in RaycastAll(ray, DamageRange, GameNames.Layers.DamageScanMask))
        {
            Transform hitTransform = hit.collider.transform;
            Glass glass = hitTransform.GetComponentInParrent<Glass>();
            if (glass != null && IsMine)
                glass.CallRPC("SetLife", new object[] {glass.life - damage, hit.point});
            Shared target = hitTransform.root.GetComponent<Shared>();
            if (target == pl)
                continue;
            if (target != null)
                HitCharacter(target, hit);
            else if (hit.rigidbody != null)
            {
                if (hit.collider.gameObject.layer == GameNames.Layers.Bodies.number)
                    CreateBlood(hit);
                hit.rigidbody.AddForceAtPosition(ray.direction * PushForce * fix, hit.point);
            }
            count += 1;
            if (penetration < count || !ThroughWalls)
                break;
        }
    }

    void HitCharacter(Shared target, RaycastHit hit)
    {
        if (target.pv == null || pl.pv == null || target.pv.team == pl.pv.team)
            return;
        CreateBlood(hit);
        if (!IsMine)
            return;
        object attacker = pl.pv.ViewID;
        if (!target.bot && pl.bot)
            target.RPCSetLife(-(int)(damage * (_Game == null ? 1 : _Game.botAccuracy)), attacker);
        else if (hit.collider.name == GameNames.Objects.HeadCollider)
            target.RPCHeadShot(attacker);
        else if (pl == _Shared && _ObsCamera != null && _ObsCamera.overview && target is Player)
            target.RPCHeadShot(attacker);
        else
            target.RPCSetLife(-damage, attacker);
    }

    // The hits of a ray through every surface in turn, cast lazily: each new ray starts just
    // behind the last surface. A ray that starts inside a solid meets it at once, so the scan
    // steps out of it first and adds the way through to the next hit's distance: the distances
    // still add up to the way from the first origin. Every step moves at least 0.01 along the
    // ray and the sequence ends after MaxHits hits.
    public static IEnumerable<RaycastHit> RaycastAll(Ray ray, float distance, int mask)
    {
        Vector3 origin = ray.origin;
        Vector3 direction = ray.direction.normalized;
        float travelled = 0;
        float reported = 0;
        RaycastHit hit;
        int hits = 0;
        for (int casts = 0; hits < MaxHits && casts < 2 * MaxHits && travelled < distance &&
                            Physics.Raycast(origin, direction, out hit, distance - travelled, mask);
             ++casts)
        {
            Vector3 next;
            if (casts > 0 && hit.distance < InsideDistance)
                next = origin + direction * WayOut(hit.collider, origin, direction, distance - travelled);
            else
            {
                float at = travelled + hit.distance;
                hit.distance = at - reported;
                reported = at;
                next = hit.point - hit.normal * BehindSurface;
                ++hits;
                yield return hit;
            }
            float along = Vector3.Dot(next - origin, direction);
            if (along < BehindSurface)
            {
                along = BehindSurface;
                next = origin + direction * BehindSurface;
            }
            travelled += along;
            origin = next;
        }
    }

    // How far along the ray it leaves the solid it starts in; the whole way if it never does.
    static float WayOut(Collider solid, Vector3 origin, Vector3 direction, float length)
    {
        RaycastHit back;
        var reverse = new Ray(origin + direction * length, -direction);
        if (solid == null || !solid.Raycast(reverse, out back, length))
            return length;
        return length - back.distance + BehindSurface;
    }

    static bool InSight(Bs by, Vector3 point)
    {
        return Camera.main != null && by.CheckRayOrNear(point);
    }

    public void hole(RaycastHit hit)
    {
        if (_Game == null || !InSight(this, hit.point) || !TakeEffect())
            return;
        GameObject prefab = hit.transform.tag == GameNames.Tags.BulletHole ? _Game.bulletHole2 : _Game.bulletHole;
        if (prefab == null)
            return;
        var made = (GameObject)Instantiate(prefab, hit.point + hit.normal * HoleLift, Quaternion.LookRotation(hit.normal));
        made.transform.parent = hit.transform;
        Destroy(made, TouchDevice ? 5 : 10);
    }

    public void CreateBlood(RaycastHit hit)
    {
        if (_Loader != null && !_Loader.EnableBlood)
            return;
        if (Camera.main == null || !CheckRay(hit.point))
            return;
        effectsThisFrame++;
        if (_Game == null || _Game.blood == null)
            return;
        _Game.blood.position = hit.point;
        _Game.blood.rotation = Quaternion.LookRotation(hit.normal);
        foreach (ParticleEmitter emitter in _Game.bloodEmitters ?? new ParticleEmitter[0])
            if (emitter != null)
                emitter.Emit();
    }
}
