using System;
using VektuEngine;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // A loader alone on a fresh set of player preferences, for one test; its log callback goes with
    // it.
    sealed class LoaderFixture : IDisposable
    {
        public readonly GameObject holder;
        public Loader loader;

        public static void RegisterScripts()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Popup), typeof(PathRoot), typeof(NPath), typeof(LoaderGui)})
                FrontProbe.RegisterRuntimeScript(type);
        }

        public LoaderFixture(bool touch = true, bool freshPreferences = true)
        {
            if (freshPreferences)
            {
                PlayerPrefs.DeleteAll();
                CredentialStore.DeleteAll();
            }
            // The loader's frame reads keys.
            FrontProbe.UseInput();
            holder = new GameObject("Loader");
            loader = holder.AddComponent<Loader>();
            loader.android = touch;
        }

        // A new loader over the same preferences, as the next run would see them.
        public Loader Restart(bool touch)
        {
            Object.DestroyImmediate(loader);
            loader = holder.AddComponent<Loader>();
            loader.android = touch;
            return loader;
        }

        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, FrontProbe.BeginConsole, FrontProbe.EndConsole);
        }

        public void Dispose()
        {
            Application.RegisterLogCallbackThreaded(null);
            Bs._Loader = null;
            Object.DestroyImmediate(holder);
        }
    }
}
