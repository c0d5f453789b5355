using VektuEngine;

// The soldier's weapons, skins, flashlight, healing, bomb, aim assist, camping rule and kamikaze
// explosion; they come with the weapons issue. Until then a soldier has no weapon: it moves with
// a weapon speed factor of 1 and its crosshair shows no recoil.
public partial class Player
{
    public float WeaponSpeedFactor
    {
        get { return 1; }
    }

    public float Recoil
    {
        get { return 0; }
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

    void NextGun()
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
