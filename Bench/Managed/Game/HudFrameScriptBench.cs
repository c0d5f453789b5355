using VektuEngine;

namespace HudFrameBench
{
    // The match of HudFrameScriptBench.cpp, as the HUD's tests set it up: a touch device's loader,
    // a match controller with two teams, four records and a round timer, a camera with a GUI
    // layer, and a HUD with its buttons, texts, bar and flashes on a white texture.
    public static class Match
    {
        public static Hud hud;
        static Game game;
        static Texture2D white;

        static readonly string[] ButtonNames =
        {
            "Move Stick", "Look Stick", "Fire Button", "Jump Button", "Crouch Button", "Reload Button", "Next Gun Button",
            "View Button", "Chat Button", "Score Button", "Edit Button", "Hide Button", "Menu Button",
        };

        public static void Make()
        {
            PlayerPrefs.DeleteAll();
            new GameObject("Camera", typeof(Camera), typeof(GUILayer));
            Loader loader = new GameObject("Loader").AddComponent<Loader>();
            loader.android = true;
            game = new GameObject("Game").AddComponent<Game>();
            game.roundTime = 125;
            game.tScore = 3;
            game.ctScore = 2;
            string[] names = {"ana", "bo", "cy", "di"};
            for (int i = 0; i < names.Length; ++i)
            {
                PlayerView view = new GameObject(names[i]).AddComponent<PlayerView>();
                view.playerName = names[i];
                view.team = 1 + i % 2;
                view.score = 4 * i % 7;
                game.playerViews.Add(view);
            }
            white = new Texture2D(8, 8);
            GameObject holder = new GameObject("Hud");
            hud = holder.AddComponent<Hud>();
            Bs.hudCache = hud;
            hud.touchControls = Child("Touch Controls", holder.transform).transform;
            GUITexture[] buttons = new GUITexture[ButtonNames.Length];
            for (int i = 0; i < buttons.Length; ++i)
                buttons[i] = Button(ButtonNames[i], new Vector2(0.07f * (i + 1), i % 2 == 0 ? 0.1f : 0.9f));
            hud.moveStick = buttons[0];
            hud.lookStick = buttons[1];
            hud.fireButton = buttons[2];
            hud.jumpButton = buttons[3];
            hud.crouchButton = buttons[4];
            hud.reloadButton = buttons[5];
            hud.nextGunButton = buttons[6];
            hud.viewButton = buttons[7];
            hud.chatButton = buttons[8];
            hud.scoreButton = buttons[9];
            hud.editButton = buttons[10];
            hud.hideButton = buttons[11];
            hud.menuButton = buttons[12];
            hud.playerHud = Child("Player Hud", holder.transform).transform;
            hud.lifeText = Text("Life Text", 0.02f, 0.2f, "Life 100", hud.playerHud);
            hud.maxLifeText = Text("Max Life Text", 0.02f, 0.25f, "Max 100", hud.playerHud);
            hud.pointsText = Text("Points Text", 0.8f, 0.2f, "Points 20", hud.playerHud);
            hud.infoText = Text("Target Text", 0.5f, 0.45f, "bo life 80 rank 3", hud.playerHud);
            hud.timeText = Text("Time Text", 0.5f, 0.95f, "", holder.transform);
            hud.topScoresText = Text("Top Scores Text", 0.02f, 0.8f, "", holder.transform);
            hud.killFeed = Text("Kill Feed", 0.7f, 0.8f, "ana killed bo", holder.transform);
            hud.centerText = Text("Center Text", 0.5f, 0.6f, "Round 2", holder.transform);
            hud.progressBack = Texture("Progress Back", 0.5f, 0.3f, new Rect(-256, -6, 512, 12), holder.transform);
            hud.progressBar = Texture("Progress Bar", 0.5f, 0.3f, new Rect(-256, -6, 0, 12), holder.transform);
            hud.damageFlash1 = Texture("Damage Flash 1", 0.95f, 0.5f, new Rect(-20, -150, 40, 300), holder.transform);
            hud.damageFlash2 = Texture("Damage Flash 2", 0.5f, 0.05f, new Rect(-150, -20, 300, 40), holder.transform);
            hud.damageFlash3 = Texture("Damage Flash 3", 0.05f, 0.5f, new Rect(-20, -150, 40, 300), holder.transform);
            hud.damageFlash4 = Texture("Damage Flash 4", 0.5f, 0.95f, new Rect(-150, -20, 300, 40), holder.transform);
            hud.Start();
            hud.damageIndicators[0] = 1e6f;
            Frame();
        }

        static GameObject Child(string name, Transform parent)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = parent;
            return child;
        }

        static GUITexture Button(string name, Vector2 place)
        {
            GameObject button = Child(name, hud.touchControls);
            button.transform.position = new Vector3(place.x, place.y, 0);
            button.transform.localScale = new Vector3(0.05f, 0.05f, 1);
            GUITexture texture = button.AddComponent<GUITexture>();
            texture.texture = white;
            button.AddComponent<DragButton>();
            return texture;
        }

        static GUIText Text(string name, float x, float y, string text, Transform parent)
        {
            GameObject holder = Child(name, parent);
            holder.transform.position = new Vector3(x, y, 0);
            GUIText element = holder.AddComponent<GUIText>();
            element.text = text;
            return element;
        }

        static GUITexture Texture(string name, float x, float y, Rect inset, Transform parent)
        {
            GameObject holder = Child(name, parent);
            holder.transform.position = new Vector3(x, y, 0);
            holder.transform.localScale = new Vector3(0, 0, 1);
            GUITexture element = holder.AddComponent<GUITexture>();
            element.texture = white;
            element.pixelInset = inset;
            return element;
        }

        // The HUD's frame: its timer, flashes, button states and every 30 frames the top scores;
        // the progress bar kept shown as while planting.
        public static void Frame()
        {
            hud.Update();
            hud.SetProgress(0.5f);
        }
    }
}

namespace HudFrameBench
{
    // The in-match menu over the same match, on its server settings tab, as the master of an
    // offline custom survival match: Enter puts the match in that state and opens the menu,
    // Leave gives the HUD its match back.
    public static class Menu
    {
        static GameGui menu;
        static PlayerView own;
        static bool wasOffline, wasSurvival, wasCustom;

        public static bool Make()
        {
            if (Bs._Game == null || Bs._Loader == null)
                return false;
            own = new GameObject("ada").AddComponent<PlayerView>();
            own.playerName = "ada";
            own.team = 2;
            menu = new GameObject("Menu").AddComponent<GameGui>();
            menu.tab = (int)MatchMenuTab.Server;
            menu.enabled = false;
            return Bs._GameGui == menu;
        }

        public static void Enter()
        {
            Loader loader = Bs._Loader;
            wasOffline = ParleyNetwork.offlineMode;
            wasSurvival = loader.survival;
            wasCustom = loader.custom;
            if (!wasOffline)
            {
                ParleyNetwork.offlineMode = true;
                ParleyNetwork.CreateRoom("bench");
            }
            loader.survival = loader.custom = true;
            Bs._Game.localView = own;
            menu.enabled = true;
        }

        public static void Leave()
        {
            menu.enabled = false;
            Bs._Game.localView = null;
            Bs._Loader.survival = wasSurvival;
            Bs._Loader.custom = wasCustom;
            if (!wasOffline)
                ParleyNetwork.offlineMode = false;
        }
    }
}
