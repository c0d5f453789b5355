using VektuEngine;

namespace VektuDemo
{
    // Plays the demo movie over the whole screen without controls once the menu's Start has been
    // pressed (the level quits two frames after the press, so the movie plays in between), or in
    // the level's update of that number without a press (200 unless set), and logs how long the player stood still for it
    // when it runs again: the pause begins after the frame the movie was asked for in.
    public class MovieDemo : MonoBehaviour
    {
        const string kMovie = "DemoMovie.avi";
        public int framesWithoutAPress = 200;

        int m_Frames;
        int m_StartFrame = -1;
        float m_StartedAt;

        void Update()
        {
            ++m_Frames;
            if (m_StartFrame < 0)
            {
                bool pressed = DemoMenu.pressedInFrame >= 0 && m_Frames > DemoMenu.pressedInFrame;
                if (pressed || m_Frames == framesWithoutAPress)
                    Play();
                return;
            }
            if (m_Frames != m_StartFrame + 1)
                return;
            float paused = Time.realtimeSinceStartup - m_StartedAt;
            Debug.Log("MovieDemo: resumed after " + paused.ToString("0.00") + " s");
        }

        void Play()
        {
            m_StartFrame = m_Frames;
            m_StartedAt = Time.realtimeSinceStartup;
            Handheld.PlayFullScreenMovie(kMovie, Color.black, FullScreenMovieControlMode.NoControls,
                                         FullScreenMovieScalingMode.AspectFit);
        }
    }
}
