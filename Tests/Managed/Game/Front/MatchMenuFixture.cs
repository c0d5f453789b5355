using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // An offline match on Parley with its loader, account, this player's record and the in-match
    // menu open, drawn in a skin of fixed 80 by 20 controls so that every control of a tab fits
    // the window; keys and the cursor lock come from a scripted input.
    sealed class MatchMenuFixture : IDisposable
    {
        public const int ScreenWidth = 800, ScreenHeight = 1200;
        const int SceneViewNumber = 999;
        readonly List<GameObject> made = new List<GameObject>();
        public readonly Loader loader;
        public readonly Account account;
        public readonly Game game;
        public readonly PlayerView own;
        public readonly GameGui menu;
        public readonly ScriptedInputSource input = new ScriptedInputSource();
        int nextActor = 2;

        public static void RegisterScripts()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Account), typeof(Game), typeof(PlayerView), typeof(GameGui),
                                         typeof(ParleyView), typeof(ParleyHandler), typeof(NetworkView), typeof(Popup), typeof(GUISkin), typeof(ObsCamera), typeof(Hud),
                                         typeof(DragButton), typeof(Player)})
                FrontProbe.RegisterRuntimeScript(type);
        }

        public MatchMenuFixture(bool touch = false, Action<Loader> configure = null)
        {
            FrontProbe.UseScreen(ScreenWidth, ScreenHeight);
            FrontProbe.UseGUI();
            FrontProbe.UseNetworkManager();
            PlayerPrefs.DeleteAll();
            GameInput.source = input;
            ParleyNetwork.offlineMode = true;
            ParleyNetwork.CreateRoom("match");
            GameObject loaderHolder = Make("Loader");
            loader = loaderHolder.AddComponent<Loader>();
            loader.android = touch;
            loader.skin = loader.touchSkin = FixedSkin();
            loader.playerName = "ada";
            account = loaderHolder.AddComponent<Account>();
            account.enabled = false;
            loader.account = account;
            if (configure != null)
                configure(loader);
            GameObject holder = Make("Game");
            holder.SetActiveRecursively(false);
            ParleyView view = holder.AddComponent<ParleyView>();
            holder.AddComponent<NetworkView>();
            game = holder.AddComponent<Game>();
            holder.active = true;
            view.viewID = new ParleyViewID(SceneViewNumber, null);
            ParleyNetwork.networkingPeer.parleyViews[SceneViewNumber] = view;
            own = Record("ada", 1);
            game.localView = own;
            menu = Make("Menu").AddComponent<GameGui>();
        }

        static GUIStyle Fixed()
        {
            var style = new GUIStyle {fixedWidth = 80, fixedHeight = 20, stretchWidth = false};
            style.margin = new RectOffset(0, 0, 0, 0);
            return style;
        }

        static GUISkin FixedSkin()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.button = Fixed();
            skin.label = Fixed();
            skin.toggle = Fixed();
            skin.horizontalSlider = Fixed();
            skin.horizontalSliderThumb = Fixed();
            skin.horizontalSliderThumb.fixedWidth = 4;
            skin.window = new GUIStyle();
            skin.scrollView = new GUIStyle();
            return skin;
        }

        public GameObject Make(string name)
        {
            var gameObject = new GameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        // A record numbered as the first view of that player.
        public PlayerView Record(string name, int actor)
        {
            GameObject holder = Make(name);
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + 1, null);
            holder.AddComponent<NetworkView>();
            PlayerView view = holder.AddComponent<PlayerView>();
            view.playerName = name;
            ParleyNetwork.networkingPeer.parleyViews[actor * ParleyNetwork.MaxViewIds + 1] = holder.GetComponent<ParleyView>();
            if (!game.playerViews.Contains(view))
                game.playerViews.Add(view);
            return view;
        }

        // Another player's record, or a bot's, on a team.
        public PlayerView Other(int team, bool bot = false)
        {
            PlayerView view = Record((bot ? "bot" : "player") + nextActor, nextActor++);
            view.team = team;
            view.bot = bot;
            return view;
        }

        public void Tap(string text, bool after = false)
        {
            Assert.IsTrue(FrontProbe.TapControl(text, after), "\"" + text + "\" is shown");
        }

        public static bool Shown(string text)
        {
            return FrontProbe.ControlShown(text);
        }

        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, FrontProbe.BeginConsole, FrontProbe.EndConsole);
        }

        public void Dispose()
        {
            GameInput.source = null;
            Application.RegisterLogCallbackThreaded(null);
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
            ParleyNetwork.offlineMode = false;
            ParleyNetwork.networkingPeer.parleyViews.Clear();
            Bs._Loader = null;
            Bs._Game = null;
            Bs._GameGui = null;
        }
    }
}
