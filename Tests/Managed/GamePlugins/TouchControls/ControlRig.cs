using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.TouchControls
{
    // A character with a character controller standing on a 40 x 40 ground whose top is at y = 0,
    // facing +z, with a camera mount as its child, a view object, and two knob sticks: the move
    // stick near the lower left (centre 32 48) and the turn stick near the lower right (centre
    // 288 48), each 64 x 64, so a finger 32 pixels from a centre reads 1.
    class ControlRig : IDisposable
    {
        // The centre of a default controller standing on the ground: its skin, then half its height.
        public const float StandingY = 1.08f;
        public static readonly Vector2 MoveCentre = new Vector2(32, 48);
        public static readonly Vector2 TurnCentre = new Vector2(288, 48);
        public const int MoveFinger = 0;
        public const int TurnFinger = 1;

        public readonly TouchScene scene = new TouchScene();
        public readonly GameObject character;
        public readonly CharacterController controller;
        public readonly Transform mount;
        public readonly Transform view;
        public readonly Joystick moveStick;
        public readonly Joystick turnStick;

        public ControlRig(float height = StandingY)
        {
            scene.Ground();
            character = scene.Make("Character", new Vector3(0, height, 0), typeof(CharacterController));
            controller = character.GetComponent<CharacterController>();
            mount = scene.Make("Mount", Vector3.zero).transform;
            mount.parent = character.transform;
            mount.localPosition = new Vector3(0, 0.6f, 0);
            view = scene.Make("View", new Vector3(0, 3, -6)).transform;
            moveStick = scene.Stick("Move Stick", new Vector2(0.1f, 0.1f), new Rect(-32, -32, 64, 64));
            turnStick = scene.Stick("Turn Stick", new Vector2(0.9f, 0.1f), new Rect(-32, -32, 64, 64));
        }

        public T Add<T>() where T : MonoBehaviour
        {
            return (T)scene.Add(character, typeof(T));
        }

        // The finger on a stick's centre, then moved by the offset; held there.
        public void Hold(int finger, Vector2 centre, Vector2 offset)
        {
            scene.Down(finger, centre.x, centre.y);
            scene.Frames(1);
            scene.Move(finger, centre.x + offset.x, centre.y + offset.y);
            scene.Frames(2);
        }

        public void Lift(int finger, Vector2 at)
        {
            scene.Up(finger, at.x, at.y);
            scene.Frames(1);
        }

        public void Frames(int count)
        {
            scene.Frames(count);
        }

        // Lets the controller settle on the ground.
        public void Settle()
        {
            scene.Frames(3);
            Assert.IsTrue(controller.isGrounded, "standing at " + character.transform.position);
        }

        public Vector3 Position { get { return character.transform.position; } }

        public Vector3 HorizontalVelocity
        {
            get
            {
                Vector3 velocity = controller.velocity;
                velocity.y = 0;
                return velocity;
            }
        }

        public static void Near(float expected, float actual, float tolerance, string what)
        {
            Assert.IsTrue(Mathf.Abs(expected - actual) <= tolerance, what + ": expected " + expected + " but was " + actual);
        }

        public static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.IsTrue((expected - actual).magnitude <= tolerance, what + ": expected " + expected + " but was " + actual);
        }

        // An angle in -180..180.
        public static float Signed(float degrees)
        {
            degrees %= 360;
            return degrees > 180 ? degrees - 360 : degrees < -180 ? degrees + 360 : degrees;
        }

        // Counts the frames in which the control jumped: its carried upward speed is the jump's.
        public int CountJumps(Func<float> carriedY, float jumpVelocity, int frames)
        {
            int jumps = 0;
            for (int i = 0; i < frames; i++)
            {
                scene.Frames(1);
                if (carriedY() == jumpVelocity)
                    jumps++;
            }
            return jumps;
        }

        public void Dispose()
        {
            scene.Dispose();
        }

        // What every control shares: it starts at the spawn marker, the end-of-game message
        // switches off its sticks and itself, and a character without a controller says so once.
        public static void ExpectSharedRules<T>(Action<T, ControlRig> wire) where T : MonoBehaviour
        {
            using (var rig = new ControlRig())
            {
                GameObject marker = rig.scene.Make("PlayerSpawn", new Vector3(3, 2, -4));
                T control = rig.Add<T>();
                wire(control, rig);
                rig.Frames(1);
                Near(3, rig.Position.x, 1e-4f, typeof(T).Name + " placed at the marker, x");
                Near(-4, rig.Position.z, 1e-4f, typeof(T).Name + " placed at the marker, z");
                Object.DestroyImmediate(marker);
                rig.Frames(3);
                rig.character.SendMessage("OnEndGame");
                Assert.IsFalse(control.enabled, typeof(T).Name + " switched off");
                Assert.IsFalse(rig.moveStick.gameObject.active, typeof(T).Name + " move stick");
                Assert.IsFalse(rig.turnStick.gameObject.active, typeof(T).Name + " second stick");
                Vector3 at = rig.Position;
                rig.Frames(3);
                Assert.AreEqual(at, rig.Position, typeof(T).Name + " no longer moves");
            }
            using (var scene = new TouchScene())
            {
                GameObject bare = scene.Make("Bare", Vector3.zero);
                string console = TouchProbe.Console(() => {
                    scene.Add(bare, typeof(T));
                    scene.Frames(3);
                });
                string report = typeof(T).Name + " on \"Bare\" has no character controller";
                Assert.IsTrue(console.Contains(report), console);
                Assert.AreEqual(console.IndexOf(report), console.LastIndexOf(report), "once");
                Assert.IsFalse(console.Contains("Exception"), console);
            }
        }
    }
}
