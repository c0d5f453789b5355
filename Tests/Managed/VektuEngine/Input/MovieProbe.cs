using System.Runtime.CompilerServices;

namespace VektuTests.Devices
{
    // A movie presenter that records what it is given and plays each movie for a set time on the
    // shell's run loop (MovieProbes.cpp), and the movie player's state.
    static class MovieProbe
    {
        // The test presenter, which every test of the program plays movies on, from now on of the
        // view-controller kind or the legacy one, its movies lasting the given seconds; a movie
        // still playing is stopped and the record of movies emptied.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseTestMovies(bool viewControllerKind, double duration);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MovieCount();
        // The last movie as "<location> url|file control <modes or styles> scaling <mode> color
        // <r> <g> <b> <a>".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastMovie();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPlaying();
        // The application's folder, which file locations begin with.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ApplicationFolder();

        // Frames of the shell for that long.
        public static void RunFor(double seconds)
        {
            for (int frame = 0; frame < (int)(seconds * 60.0); ++frame)
                DeviceProbe.Frame();
        }
    }
}
