using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The display off the phone platform, where holding the hide button edits which buttons hide.
    public class DesktopHud : Hud
    {
        protected override bool OnPhonePlatform
        {
            get { return false; }
        }
    }

    // A match controller and a HUD on a 960 x 640 screen over fresh preferences, with scripted
    // touches: its buttons are drag buttons under the touch controls at known viewport points,
    // its texts and textures under it. Time moves a frame of 0.02 s at a time.
    sealed class HudFixture : IDisposable
    {
        public const int Width = 960;
        public const int Height = 640;
        public const float ButtonScale = 0.05f;
        public static readonly Vector2 EditPlace = new Vector2(0.1f, 0.9f);
        public static readonly Vector2 HidePlace = new Vector2(0.3f, 0.9f);
        public static readonly Vector2 JumpPlace = new Vector2(0.9f, 0.5f);
        public static readonly Vector2 CrouchPlace = new Vector2(0.9f, 0.7f);
        public static readonly Vector2 LookPlace = new Vector2(0.8f, 0.2f);

        readonly LoaderFixture loaderFixture;
        readonly List<GameObject> objects = new List<GameObject>();
        public readonly ScriptedInputSource input = new ScriptedInputSource();
        public readonly Game game;
        public readonly Hud hud;
        public readonly Transform touchControls;
        double now = 10;

        public static void RegisterScripts()
        {
            LoaderFixture.RegisterScripts();
            foreach (Type type in new[] {typeof(Game), typeof(Hud), typeof(DesktopHud), typeof(DragButton), typeof(Bomb),
                                         typeof(PlayerView), typeof(Player)})
                FrontProbe.RegisterRuntimeScript(type);
        }

        // Without fresh preferences the fixture is the next run of the one before.
        public HudFixture(bool touch = true, bool phone = true, Action<Loader> configure = null, bool freshPreferences = true)
        {
            RegisterScripts();
            FrontProbe.UseScreen(Width, Height);
            loaderFixture = new LoaderFixture(touch, freshPreferences);
            if (configure != null)
                configure(loader);
            GameInput.source = input;
            GameObject gameHolder = Make("Game", null);
            Game made = null;
            LoaderFixture.Console(() => made = gameHolder.AddComponent<Game>());
            game = made;
            game.radar = Make("Radar", null).AddComponent<GUITexture>();
            GameObject hudHolder = Make("Hud", null);
            touchControls = Make("Touch Controls", hudHolder.transform).transform;
            Transform buttons = touchControls;
            if (phone)
                hud = hudHolder.AddComponent<Hud>();
            else
                hud = hudHolder.AddComponent<DesktopHud>();
            Bs.hudCache = hud;
            hud.touchControls = touchControls;
            hud.editButton = Button("Edit", EditPlace, buttons);
            hud.hideButton = Button("Hide", HidePlace, buttons);
            hud.jumpButton = Button("Jump", JumpPlace, buttons);
            hud.crouchButton = Button("Crouch", CrouchPlace, buttons);
            hud.lookStick = Button("Look", LookPlace, buttons);
            hud.menuButton = Button("Menu", new Vector2(0.9f, 0.9f), buttons);
            hud.lookPad2 = Make("Look 2", buttons).transform;
            hud.playerHud = Make("Player Hud", hudHolder.transform).transform;
            hud.lifeText = Text("Life", hud.playerHud);
            hud.bombZoneText = Text("Bomb", hud.playerHud);
            hud.progressBack = Texture("Progress Back", hudHolder.transform, new Rect(-256, -8, 512, 16));
            hud.progressBar = Texture("Progress Bar", hudHolder.transform, new Rect(-256, -8, 0, 16));
            hud.timeText = Text("Time", hudHolder.transform);
            hud.topScoresText = Text("Top Scores", hudHolder.transform);
            hud.centerText = Text("Center", hudHolder.transform);
            hud.scoreText = Text("Score", hudHolder.transform);
            hud.damageFlash1 = Texture("Flash 1", hudHolder.transform, new Rect(0, 0, 10, 10));
            hud.damageFlash2 = Texture("Flash 2", hudHolder.transform, new Rect(0, 0, 10, 10));
            hud.damageFlash3 = Texture("Flash 3", hudHolder.transform, new Rect(0, 0, 10, 10));
            hud.damageFlash4 = Texture("Flash 4", hudHolder.transform, new Rect(0, 0, 10, 10));
            FrontProbe.NextFrame(now, 0.02f);
        }

        public Loader loader
        {
            get { return loaderFixture.loader; }
        }

        public GameObject Make(string name, Transform parent)
        {
            var gameObject = new GameObject(name);
            if (parent != null)
                gameObject.transform.parent = parent;
            objects.Add(gameObject);
            return gameObject;
        }

        // A drag button at a viewport point, as large as the button scale.
        public GUITexture Button(string name, Vector2 place, Transform parent, Action<DragButton> configure = null)
        {
            GameObject holder = Make(name, parent);
            holder.transform.position = new Vector3(place.x, place.y, 0);
            holder.transform.localScale = new Vector3(ButtonScale, ButtonScale, 1);
            GUITexture texture = holder.AddComponent<GUITexture>();
            DragButton button = holder.AddComponent<DragButton>();
            if (configure != null)
                configure(button);
            return texture;
        }

        GUIText Text(string name, Transform parent)
        {
            return Make(name, parent).AddComponent<GUIText>();
        }

        GUITexture Texture(string name, Transform parent, Rect inset)
        {
            GUITexture texture = Make(name, parent).AddComponent<GUITexture>();
            texture.pixelInset = inset;
            return texture;
        }

        public static DragButton Drag(GUITexture texture)
        {
            return texture.GetComponent<DragButton>();
        }

        public string Start()
        {
            return LoaderFixture.Console(() => hud.Start());
        }

        // A finger at a viewport point in this frame.
        public void Touch(int finger, Vector2 viewport, TouchPhase phase)
        {
            input.touchList.Add(ScriptedInputSource.MakeTouch(finger, new Vector2(viewport.x * Width, viewport.y * Height), Vector2.zero, phase));
        }

        // The HUD's frame with this frame's touches, then the next frame begins without them.
        public string Frame()
        {
            string console = LoaderFixture.Console(() => hud.Update());
            NextFrame();
            return console;
        }

        public void NextFrame()
        {
            input.EndFrame();
            input.touchList.Clear();
            now += 0.02;
            FrontProbe.NextFrame(now, 0.02f);
        }

        // Frames until the match's 30-frame tick has passed in one of them.
        public void FramesThroughTick()
        {
            for (int i = 0; i < Hud.RefreshFrames; ++i)
                Frame();
        }

        public void Dispose()
        {
            GameInput.source = null;
            Bs.hudCache = null;
            Bs._Game = null;
            foreach (GameObject gameObject in objects)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
            loaderFixture.Dispose();
        }
    }
}
