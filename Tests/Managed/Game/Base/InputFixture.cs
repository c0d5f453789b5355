using System;
using VektuEngine;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // A match on a 960 x 640 screen with a scripted input source and a HUD whose sticks and
    // fire button sit at known viewport points; the clock is set by the test.
    public sealed class InputFixture : IDisposable
    {
        public readonly MatchFixture match;
        public readonly ScriptedInputSource input = new ScriptedInputSource();
        public readonly Hud hud;
        public const int Width = 960;
        public const int Height = 640;
        public static readonly Vector2 MoveStick = new Vector2(0.2f, 0.2f);
        public static readonly Vector2 LookStick = new Vector2(0.8f, 0.2f);
        public static readonly Vector2 FireButton = new Vector2(0.8f, 0.6f);
        // Sticks of scale 0.1 reach 0.2 with the default pad radius of 2.
        public const float StickScale = 0.1f;

        public InputFixture(bool touchDevice, Action<Loader> configure = null)
        {
            BaseProbe.UseScreen(Width, Height);
            match = new MatchFixture(l => {
                l.android = touchDevice;
                if (configure != null)
                    configure(l);
            });
            GameInput.source = input;
            hud = match.Make("Hud").AddComponent<Hud>();
            Bs.hudCache = hud;
            hud.moveStick = Button("MoveStick", MoveStick, StickScale);
            hud.lookStick = Button("LookStick", LookStick, StickScale);
            hud.fireButton = Button("FireButton", FireButton, 0.05f);
            Clock(10, 0.02f);
        }

        GUITexture Button(string name, Vector2 place, float scale)
        {
            GameObject holder = match.Make(name);
            holder.transform.position = new Vector3(place.x, place.y, 0);
            holder.transform.localScale = new Vector3(scale, scale, 1);
            return holder.AddComponent<GUITexture>();
        }

        public Game game
        {
            get { return match.game; }
        }

        public void Clock(double now, float delta)
        {
            BaseProbe.SetClock(now, delta);
        }

        // A finger at a viewport point.
        public void Touch(int finger, Vector2 viewport, TouchPhase phase, Vector2 delta = default(Vector2))
        {
            input.touchList.Add(ScriptedInputSource.MakeTouch(finger, new Vector2(viewport.x * Width, viewport.y * Height), delta, phase));
        }

        public void NextFrame()
        {
            input.EndFrame();
            input.touchList.Clear();
        }

        public void Dispose()
        {
            GameInput.source = null;
            Bs.hudCache = null;
            Bs._Shared = null;
            match.Dispose();
        }
    }
}
