using System;
using System.Diagnostics;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // A loader with its account and message box against the game's web service on its shipped
    // fixtures, on fresh preferences; the account's site data is asked for at its wake-up.
    sealed class AccountFixture : IDisposable
    {
        const string Secret = "loopback-signing-text";
        public readonly LoaderFixture loaderFixture;
        public readonly string serviceBase;
        public Account account;

        public Loader loader
        {
            get { return loaderFixture.loader; }
        }

        public static void RegisterScripts()
        {
            LoaderFixture.RegisterScripts();
            foreach (Type type in new[] {typeof(Account), typeof(Irc)})
                FrontProbe.RegisterRuntimeScript(type);
        }

        // Extra map records, one a line, follow the fixture's in the service's map list.
        public AccountFixture(bool touch = false, Action<Loader> beforeAccount = null, string extraMaps = null)
        {
            serviceBase = extraMaps == null ? FrontProbe.StartGameWebService() : FrontProbe.StartGameWebServiceWithMaps(extraMaps);
            Assert.AreNotEqual("", serviceBase, "the service started");
            Environment.SetEnvironmentVariable(Account.ServiceVariable, serviceBase);
            Environment.SetEnvironmentVariable("VEKTU_WEB_SIGNING_TEXT", Secret);
            loaderFixture = new LoaderFixture(touch);
            loader.popup = loaderFixture.holder.AddComponent<Popup>();
            loader.popup.enabled = false;
            if (beforeAccount != null)
                beforeAccount(loader);
            account = loaderFixture.holder.AddComponent<Account>();
            loader.account = account;
        }

        // A skin whose buttons, labels, fields, toggles and text areas are all of one fixed size
        // without margins, so that each control's place follows from its row and column.
        public static GUISkin FixedSkin(float width, float height)
        {
            Func<GUIStyle> style = () => new GUIStyle {fixedWidth = width, fixedHeight = height, stretchWidth = false,
                                                       margin = new RectOffset(0, 0, 0, 0)};
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.button = style();
            skin.label = style();
            skin.textField = style();
            skin.toggle = style();
            skin.textArea = style();
            skin.window = new GUIStyle();
            skin.scrollView = new GUIStyle();
            return skin;
        }

        // A second start of the player over the same preferences and service.
        public void Restart()
        {
            Object.DestroyImmediate(account);
            loaderFixture.Restart(loader.android);
            loader.popup = loaderFixture.holder.GetComponent<Popup>();
            account = loaderFixture.holder.AddComponent<Account>();
            loader.account = account;
        }

        // Serves the web requests and the loader's timers until the condition holds.
        public void Serve(Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 10000)
                    Assert.Fail("Timed out waiting for " + what);
                FrontProbe.PumpWeb(5);
                loader.previewTimer.Update();
                loader.timer.Update();
            }
        }

        // Serves until no request is in flight any more.
        public void Settle()
        {
            Serve(() => loader.previewTimer.Count == 0, "the requests in flight");
        }

        public void Dispose()
        {
            Environment.SetEnvironmentVariable(Account.ServiceVariable, null);
            Environment.SetEnvironmentVariable("VEKTU_WEB_SIGNING_TEXT", null);
            Object.DestroyImmediate(account);
            loaderFixture.Dispose();
            FrontProbe.StopGameWebService();
            PlayerPrefs.DeleteAll();
            CredentialStore.DeleteAll();
        }
    }
}
