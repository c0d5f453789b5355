using VektuEngine;

// The soldier character, for a human and a bot alike.
public class Player : Shared
{
    public Transform[] tSkins;
    public Transform[] ctSkins;
    public Transform[] tSkinsExtra;
    public Transform[] ctSkinsExtra;
    public Transform[] ctSkinsMobile;
    public Transform[] tSkinsMobile;
    public Transform upperBodyBone;
    public Material[] muzzleMaterials;
    public AudioClip teleportSound;
    public AudioClip teleportSound2;
    public AudioClip flashLightSound;
    public AudioClip[] ricochetSounds;
    public AudioClip[] ricochetSounds2;
    public AudioClip padSound;
    public AudioClip[] fallSounds;
    public Light[] flashLights;
    public Renderer teamRenderer;
    public Texture tTexture;
    public Texture ctTexture;
    public GameObject kamikazeExplosion;
    public GameObject kamikazeEffect;
    public AudioClip kamikazeSound;
    public int yawMin = -65;
    public int yawMax = 95;
    public Vector3 botLook;
    public float slowAccel = 0.3f;
    public float accel = 0.65f;
    public float damping = 0.93f;
    public float stopSpeed = 0.7f;
    public float healStart;
    public bool crouch;
    public float defuseStart;
    public bool crouchToggle;
    public float reachableTime = float.MaxValue;
    public int campDamage = 2;
    public float padJumpTime;
    public bool gunSelected;
    public float landTime;
    public bool exploded;

    // The current weapon's recoil; the weapons come with their own issue, and a soldier without
    // one has none.
    public float Recoil
    {
        get { return 0; }
    }
}
