using VektuEngine;

// The soldier's weapons, skins, flashlight, healing, bomb, aim assist, camping rule and kamikaze
// explosion. The weapon components are here; choosing among them comes with the soldier's weapon
// handling, and until then a soldier holds the weapon set in gun, if any.
public partial class Player
{
    public GunBase[] guns = new GunBase[0];
    public GunBase gun;
    public C4 c4;
    public GunBase ctRifle;
    public GunBase tRifle;
    public GunBase pistol;
    public Grenade grenade;

    public float WeaponSpeedFactor
    {
        get { return gun == null ? 1 : gun.speedFactor; }
    }

    public float Recoil
    {
        get { return gun == null ? 0 : gun.recoil; }
    }

    public AudioClip[] bulletricGet
    {
        get { return _Loader != null && _Loader.altSounds ? ricochetSounds2 : ricochetSounds; }
    }

    void AwakeWeapons()
    {
    }

    void SetupByTeam()
    {
    }

    void UpdateCamping()
    {
    }

    void UpdateAimBot()
    {
    }

    void UpdateC4()
    {
    }

    void UpdateHeal()
    {
    }

    void UpdateAlways()
    {
    }

    void FindGun(int slot)
    {
    }

    public void NextGun()
    {
    }

    void PrevGun()
    {
    }

    void SetWantFire(bool fire)
    {
    }

    void Reload()
    {
    }

    void StopAimBlends()
    {
    }

    [RPC]
    public void SetFlashLight(bool on)
    {
    }
}
