using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The controls a full-screen movie shows.
    public enum FullScreenMovieControlMode
    {
        FullControls = 0,
        MinimalControls = 1,
        // No controls; a touch ends the movie.
        CancelOnTouch = 2,
        NoControls = 3,
    }

    // How a full-screen movie fills the screen.
    public enum FullScreenMovieScalingMode
    {
        None = 0,
        AspectFit = 1,
        AspectFill = 2,
        Fill = 3,
    }

    // Services of the handheld device: vibration, full-screen movies and the display buffer.
    public sealed class Handheld
    {
        // A movie of the streaming assets folder (or a URL, when the path holds "://") over the
        // whole screen on the background colour, the player paused while it plays.
        public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode,
                                               FullScreenMovieScalingMode scalingMode)
        {
            return INTERNAL_CALL_PlayFullScreenMovie(path, ref bgColor, controlMode, scalingMode);
        }

        public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode)
        {
            return PlayFullScreenMovie(path, bgColor, controlMode, FullScreenMovieScalingMode.AspectFit);
        }

        public static bool PlayFullScreenMovie(string path, Color bgColor)
        {
            return PlayFullScreenMovie(path, bgColor, FullScreenMovieControlMode.FullControls,
                                       FullScreenMovieScalingMode.AspectFit);
        }

        public static bool PlayFullScreenMovie(string path)
        {
            return PlayFullScreenMovie(path, Color.black, FullScreenMovieControlMode.FullControls,
                                       FullScreenMovieScalingMode.AspectFit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_PlayFullScreenMovie(string path, ref Color bgColor,
                                                             FullScreenMovieControlMode controlMode,
                                                             FullScreenMovieScalingMode scalingMode);

        // One short buzz, where the device can vibrate.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Vibrate();

        // Asks for a 32-bit display buffer; read when the display surface is made.
        public static extern bool use32BitDisplayBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
