using System.Runtime.CompilerServices;

namespace VektuEngine
{
    public enum iPhoneMovieControlMode
    {
        FullControls = 0,
        MinimalControls = 1,
        // No controls; a touch ends the movie.
        CancelOnTouch = 2,
        NoControls = 3,
    }

    public enum iPhoneMovieScalingMode
    {
        None = 0,
        AspectFit = 1,
        AspectFill = 2,
        Fill = 3,
    }

    // Movies and vibration under their older names.
    public sealed class iPhoneUtils
    {
        // As Handheld.PlayFullScreenMovie, without a result.
        public static void PlayMovie(string path, Color bgColor, iPhoneMovieControlMode controlMode,
                                     iPhoneMovieScalingMode scalingMode)
        {
            INTERNAL_CALL_PlayMovie(path, ref bgColor, controlMode, scalingMode);
        }

        public static void PlayMovie(string path, Color bgColor, iPhoneMovieControlMode controlMode)
        {
            PlayMovie(path, bgColor, controlMode, iPhoneMovieScalingMode.AspectFit);
        }

        public static void PlayMovie(string path, Color bgColor)
        {
            PlayMovie(path, bgColor, iPhoneMovieControlMode.FullControls, iPhoneMovieScalingMode.AspectFit);
        }

        // A movie from the network.
        public static void PlayMovieURL(string url, Color bgColor, iPhoneMovieControlMode controlMode,
                                        iPhoneMovieScalingMode scalingMode)
        {
            INTERNAL_CALL_PlayMovieURL(url, ref bgColor, controlMode, scalingMode);
        }

        public static void PlayMovieURL(string url, Color bgColor, iPhoneMovieControlMode controlMode)
        {
            PlayMovieURL(url, bgColor, controlMode, iPhoneMovieScalingMode.AspectFit);
        }

        public static void PlayMovieURL(string url, Color bgColor)
        {
            PlayMovieURL(url, bgColor, iPhoneMovieControlMode.FullControls, iPhoneMovieScalingMode.AspectFit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PlayMovie(string path, ref Color bgColor, iPhoneMovieControlMode controlMode,
                                                   iPhoneMovieScalingMode scalingMode);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PlayMovieURL(string url, ref Color bgColor,
                                                      iPhoneMovieControlMode controlMode,
                                                      iPhoneMovieScalingMode scalingMode);

        // As Handheld.Vibrate.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Vibrate();
    }
}
