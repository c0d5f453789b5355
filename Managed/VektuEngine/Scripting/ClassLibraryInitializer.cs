namespace VektuEngine
{
    // Routes the class library's console output to the engine console when called; the player
    // does not call it, so scripts keep the class library's default console writer.
    public static class ClassLibraryInitializer
    {
        public static void Init()
        {
            VektuLogWriter.Init();
        }
    }
}
