using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VektuEngine;
using Object = VektuEngine.Object;

// The effects drive: once the local soldier stands under the observer camera, it closes the
// in-match menu and tries each of the camera's image-effect slots in turn, twice: on for three
// frames while the view turns, the screen read, put back and read again a frame later at the same
// angle and, time all but standing still meanwhile, in the same pose; then it faces a fixed
// heading, sets the grenade's explosion off before the camera and logs how much brighter the
// picture got, the explosion's particles and its light's range.
public sealed class EffectsDrive
{
    public const string Name = "effects";
    public const int FramesOn = 3;
    public const float TurnPerFrame = 5;
    // Every fourth pixel is probed; a channel changed by more than this counts.
    public const int PixelStep = 4;
    public const int Tolerance = 8;
    public const float ExplosionDistance = 6;
    public const int WatchedFrames = 10;
    // The soldier spawns facing a random way, and some ways a wall stands nearer than the
    // explosion: the explosion is set off along this heading, in the open from the team's spawn.
    public const float ExplosionHeading = 20;
    // While the slots are tried a frame is a millisecond of game time, so that what moves with time
    // (the view's bob, the soldier's poses, cross-fades under way, the view's followers settling
    // after the turn) barely moves between the read with the effect and the one without it, however
    // long the machine takes over a frame.
    public const int ProbedFrameRate = 1000;
    // What the clock changes in real time (a hint shown, a line of the feed dropped) falls into one
    // of a slot's tries at most, the effect into each: the smaller change of the tries counts.
    public const int Tries = 2;
    // The same explosion every run, its frames a fixed time apart however busy the machine is.
    const int Seed = 12345;
    const int WatchedFrameRate = 30;
    // The explosion's particle layers are the plugins' and reached by name.
    const string BurstEmitterClass = "BlasterBurstEmitter";
    const string BurstEmitterField = "emitter";

    public struct Slot
    {
        public string name;
        public Behaviour effect;

        public Slot(string name, Behaviour effect)
        {
            this.name = name;
            this.effect = effect;
        }
    }

    readonly ScriptedInputSource input = new ScriptedInputSource();
    bool triedOn;
    int triedChanged;
    int triedProbed;

    public bool Done { get; private set; }

    // The camera's slots in order; the menu's effect only where it is not the last slot's.
    public static List<Slot> Slots(ObsCamera camera)
    {
        var slots = new List<Slot> {
            new Slot("imageEffect1", camera.imageEffect1), new Slot("imageEffect2", camera.imageEffect2),
            new Slot("imageEffect3", camera.imageEffect3), new Slot("depthOfField", camera.depthOfField),
            new Slot("imageEffect5", camera.imageEffect5), new Slot("imageEffect6", camera.imageEffect6),
        };
        if (camera.menuEffect != camera.imageEffect6)
            slots.Add(new Slot("menuEffect", camera.menuEffect));
        return slots;
    }

    static bool Ready()
    {
        Player soldier = Bs._Player;
        return Bs._Game != null && Bs._ObsCamera != null && soldier != null && soldier.enabled && soldier.cam != null &&
               Camera.main != null;
    }

    public IEnumerator Run()
    {
        while (!Ready())
            yield return null;
        GameInput.source = input;
        input.cursorLocked = true;
        while (Bs._GameGui != null && Bs._GameGui.enabled)
        {
            input.EndFrame();
            input.Press(KeyCode.Escape);
            input.Release(KeyCode.Escape);
            yield return null;
        }
        input.EndFrame();
        ObsCamera camera = Bs._ObsCamera;
        int frameRate = Time.captureFramerate;
        Time.captureFramerate = ProbedFrameRate;
        foreach (Slot slot in Slots(camera))
        {
            if (slot.effect == null)
            {
                Debug.Log("Effects: " + slot.name + " none");
                continue;
            }
            bool stayedOn = true;
            int changed = int.MaxValue;
            for (int attempt = 0; attempt < Tries; ++attempt)
            {
                IEnumerator trial = Try(slot);
                while (trial.MoveNext())
                    yield return trial.Current;
                stayedOn &= triedOn;
                changed = Mathf.Min(changed, triedChanged);
            }
            Debug.Log(SlotLine(slot, stayedOn, changed, triedProbed));
        }
        IEnumerator facing = Face(ExplosionHeading);
        while (facing.MoveNext())
            yield return facing.Current;
        Time.captureFramerate = frameRate;
        IEnumerator explosion = Explode(camera);
        while (explosion.MoveNext())
            yield return explosion.Current;
        GameInput.source = null;
        Done = true;
    }

    // One try of the slot: the effect on while the view turns, the screen read, the effect put back
    // and the screen read again a frame later.
    IEnumerator Try(Slot slot)
    {
        bool was = slot.effect.enabled;
        slot.effect.enabled = true;
        // The picture shows the look a frame late: the turn stops before the last frame on, so that
        // the frame without the effect stands at the angle of the one with it.
        input.axes[GameNames.Axes.MouseX] = TurnPerFrame / Bs._Loader.sensivityX;
        for (int frame = 0; frame < FramesOn; ++frame)
        {
            if (frame == FramesOn - 1)
                input.axes.Clear();
            yield return new WaitForEndOfFrame();
        }
        Color32[] with = ReadScreen();
        triedOn = slot.effect.enabled;
        slot.effect.enabled = was;
        yield return new WaitForEndOfFrame();
        triedChanged = Changed(with, ReadScreen());
        triedProbed = with.Length;
    }

    // Turns the view to the heading in one frame; the picture shows the look a frame late.
    IEnumerator Face(float heading)
    {
        float turn = Mathf.DeltaAngle(Camera.main.transform.eulerAngles.y, heading);
        input.axes[GameNames.Axes.MouseX] = turn / Bs._Loader.sensivityX;
        yield return new WaitForEndOfFrame();
        input.axes.Clear();
        yield return new WaitForEndOfFrame();
    }

    // The grenade's explosion made as the grenade makes it on this device, small on a touch
    // device, before the camera; the brightest of the next frames, the particles a frame after the
    // burst (it goes off in the copy's first frame) and the light's range.
    IEnumerator Explode(ObsCamera camera)
    {
        yield return new WaitForEndOfFrame();
        float before = Brightness(ReadScreen());
        GameObject prefab = GrenadeExplosion(Bs._Player);
        if (prefab == null)
        {
            Debug.Log("Explosion: the soldier's grenade has no explosion");
            yield break;
        }
        Transform view = Camera.main.transform;
        Random.seed = Seed;
        int frameRate = Time.captureFramerate;
        Time.captureFramerate = WatchedFrameRate;
        var explosion = ExplosionEffect.Make(prefab, view.position + view.forward * ExplosionDistance, camera.AndroidPlatform,
                                             ExplosionEffect.DurationField) as GameObject;
        float peak = 0;
        int particles = 0;
        int layers = 0;
        for (int frame = 0; frame < WatchedFrames; frame++)
        {
            yield return new WaitForEndOfFrame();
            peak = Mathf.Max(peak, Brightness(ReadScreen()));
            if (frame == 1 && explosion != null)
                particles = CountParticles(explosion, out layers);
        }
        Time.captureFramerate = frameRate;
        // The flash is off again once it has faded.
        Component[] flashes = explosion != null ? explosion.GetComponentsInChildren(typeof(Light), true) : new Component[0];
        float range = flashes.Length > 0 ? ((Light)flashes[0]).range : 0;
        Debug.Log(ExplosionLine(before, peak, particles, layers, range));
    }

    static GameObject GrenadeExplosion(Player soldier)
    {
        Grenade grenade = soldier != null ? soldier.grenade : null;
        GameObject item = grenade != null ? grenade.grenadeItemPrefab : null;
        GrenadeItem thrown = item != null ? item.GetComponent<GrenadeItem>() : null;
        return thrown != null ? thrown.explosionPrefab : null;
    }

    public static string SlotLine(Slot slot, bool on, int changed, int probed)
    {
        return "Effects: " + slot.name + " " + slot.effect.GetType().Name + " " + (on ? "on" : "off") + ", " + changed +
               " of " + probed + " pixels changed";
    }

    // The screen's every PixelStep-th pixel.
    public static Color32[] ReadScreen()
    {
        var picture = new Texture2D(Screen.width, Screen.height, TextureFormat.RGB24, false);
        picture.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
        Color32[] pixels = picture.GetPixels32();
        Object.Destroy(picture);
        var probed = new Color32[(pixels.Length + PixelStep - 1) / PixelStep];
        for (int i = 0; i < probed.Length; i++)
            probed[i] = pixels[i * PixelStep];
        return probed;
    }

    // The probed pixels of which some channel differs by more than the tolerance.
    public static int Changed(Color32[] a, Color32[] b)
    {
        int changed = 0;
        for (int i = 0; i < a.Length && i < b.Length; i++)
            if (Mathf.Abs(a[i].r - b[i].r) > Tolerance || Mathf.Abs(a[i].g - b[i].g) > Tolerance ||
                Mathf.Abs(a[i].b - b[i].b) > Tolerance)
                ++changed;
        return changed;
    }

    // The mean of the pixels' channels, 0 to 1.
    public static float Brightness(Color32[] pixels)
    {
        double sum = 0;
        foreach (Color32 pixel in pixels)
            sum += pixel.r + pixel.g + pixel.b;
        return pixels.Length > 0 ? (float)(sum / (pixels.Length * 3 * 255.0)) : 0;
    }

    // The particles of the explosion's burst layers, and how many layers it has.
    public static int CountParticles(GameObject explosion, out int layers)
    {
        layers = 0;
        int particles = 0;
        foreach (Component component in explosion.GetComponentsInChildren(typeof(MonoBehaviour)))
        {
            if (component == null || component.GetType().Name != BurstEmitterClass)
                continue;
            ++layers;
            FieldInfo field = component.GetType().GetField(BurstEmitterField, BindingFlags.Public | BindingFlags.Instance);
            var emitter = field == null ? null : field.GetValue(component) as ParticleEmitter;
            if (emitter != null)
                particles += emitter.particleCount;
        }
        return particles;
    }

    public static string ExplosionLine(float before, float peak, int particles, int layers, float range)
    {
        return string.Format(CultureInfo.InvariantCulture,
                             "Explosion: brightness {0:0.000} before, {1:0.000} at peak; {2} particles in {3} layers; light range {4:0.00}",
                             before, peak, particles, layers, range);
    }
}
