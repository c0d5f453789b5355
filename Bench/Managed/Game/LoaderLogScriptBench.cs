using VektuEngine;

namespace LoaderLogBench
{
    // The two ways of taking a logged error (LoaderLogScriptBench.cpp); each registers its
    // callback, logs one error and leaves the callback registered.
    public static class LogBench
    {
        const string Message = "Bench: a logged error of a usual length, with a number 12345";
        static Loader loader;
        static int emptyMessages;

        public static int Messages
        {
            get { return loader.errorCount + emptyMessages; }
        }

        public static void MakeLoader()
        {
            loader = new GameObject("Loader").AddComponent<Loader>();
            loader.android = false;
        }

        public static void LoaderCapture()
        {
            Application.RegisterLogCallbackThreaded(loader.OnLogMessage);
            Debug.LogError(Message);
        }

        public static void EmptyCallback()
        {
            Application.RegisterLogCallbackThreaded(Empty);
            Debug.LogError(Message);
        }

        static void Empty(string text, string stack, LogType type)
        {
            ++emptyMessages;
        }
    }
}
