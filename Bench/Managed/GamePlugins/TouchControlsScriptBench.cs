using VektuEngine;

namespace TouchBench
{
    // One frame of eight knob joysticks with four fingers down, one on each of the first four,
    // beside the same touch reads, hit tests and inset writes in the same order written flat.
    public static class TouchControlsBench
    {
        const int kSticks = 8;
        const float kSize = 64;

        static Joystick[] sticks;
        static GUITexture[] plainTextures;
        static int[] plainLatched;
        static Vector2[] plainOutputs;
        static Rect[] plainRest;

        // The sticks in two rows of four, 80 pixels apart, at rest centres (40 + 80 i, 40 or 120).
        static Rect RestRect(int index)
        {
            return new Rect(8 + 80 * (index % 4), 8 + 80 * (index / 4), kSize, kSize);
        }

        static GUITexture Texture(string name, int index)
        {
            var gameObject = new GameObject(name + " " + index);
            gameObject.transform.localScale = new Vector3(0, 0, 1);
            var texture = (GUITexture)gameObject.AddComponent(typeof(GUITexture));
            texture.pixelInset = RestRect(index);
            return texture;
        }

        // Both sides made and run for a frame over the fingers already down; 1 when their knobs
        // stand at the same places, 0 when not.
        public static int Setup()
        {
            return SidesAgree() ? 1 : 0;
        }

        static bool SidesAgree()
        {
            sticks = new Joystick[kSticks];
            plainTextures = new GUITexture[kSticks];
            plainLatched = new int[kSticks];
            plainOutputs = new Vector2[kSticks];
            plainRest = new Rect[kSticks];
            for (int i = 0; i < kSticks; i++)
            {
                GUITexture texture = Texture("Stick", i);
                sticks[i] = (Joystick)texture.gameObject.AddComponent(typeof(Joystick));
                sticks[i].Start();
                plainTextures[i] = Texture("Plain", i);
                plainLatched[i] = -1;
                plainRest[i] = RestRect(i);
            }
            JoystickFrame();
            PlainFrame();
            for (int i = 0; i < kSticks; i++)
            {
                if (sticks[i].padTexture.pixelInset != plainTextures[i].pixelInset)
                    return false;
                if (sticks[i].IsFingerDown() != (plainLatched[i] != -1) || sticks[i].output != plainOutputs[i])
                    return false;
            }
            return sticks[0].IsFingerDown() && !sticks[kSticks - 1].IsFingerDown();
        }

        public static void JoystickFrame()
        {
            for (int i = 0; i < kSticks; i++)
                sticks[i].Update();
        }

        public static void PlainFrame()
        {
            for (int i = 0; i < kSticks; i++)
                PlainStick(i);
        }

        static void PlainStick(int index)
        {
            GUITexture texture = plainTextures[index];
            Rect rest = plainRest[index];
            float half = kSize * 0.5f;
            int count = Input.touchCount;
            for (int t = 0; t < count; t++)
            {
                Touch touch = Input.GetTouch(t);
                Vector2 position = touch.position;
                if (texture.HitTest(position))
                    plainLatched[index] = touch.fingerId;
                if (touch.fingerId != plainLatched[index])
                    continue;
                Rect inset = texture.pixelInset;
                inset.x = Mathf.Clamp(position.x - half, rest.x - half, rest.x + half);
                texture.pixelInset = inset;
                inset.y = Mathf.Clamp(position.y - half, rest.y - half, rest.y + half);
                texture.pixelInset = inset;
            }
            Rect now = texture.pixelInset;
            plainOutputs[index] = new Vector2((now.x - rest.x) / half, (now.y - rest.y) / half);
        }
    }
}
