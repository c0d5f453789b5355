using VektuEngine;
using VektuTesting;

namespace VektuTests.Devices
{
    // Full-screen movies as scripts ask for them, over the test presenter on the headless shell:
    // where each form of the call sends its movie, what it asks the presenter for, and how the
    // player waits while a movie plays.
    public class HandheldMovieTests
    {
        public HandheldMovieTests()
        {
            DeviceProbe.Restart();
            MovieProbe.UseTestMovies(false, 1.0);
        }

        static void PlayedTo(string expected, string what)
        {
            string movie = MovieProbe.LastMovie();
            Assert.IsTrue(movie.StartsWith(expected), what + ": " + movie);
        }

        [Test]
        public void EveryFormSendsItsMovieByThePathRules()
        {
            string folder = MovieProbe.ApplicationFolder();
            Assert.IsTrue(Handheld.PlayFullScreenMovie("intro.avi"));
            PlayedTo(folder + "/Data/Raw/intro.avi file control 0 scaling 1 color 0 0 0 1", "the defaults");
            MovieProbe.RunFor(2.0);

            iPhoneUtils.PlayMovie("/Data/intro.avi", Color.white);
            PlayedTo(folder + "/Data/intro.avi file", "a path from the bundle's folder");
            MovieProbe.RunFor(2.0);

            iPhoneUtils.PlayMovieURL("http://127.0.0.1:9/clip.avi", Color.black, iPhoneMovieControlMode.MinimalControls);
            PlayedTo("http://127.0.0.1:9/clip.avi url control 1", "a URL");
            MovieProbe.RunFor(2.0);
            Assert.AreEqual(3, MovieProbe.MovieCount());
        }

        [Test]
        public void ModesAndTheColourReachThePresenterThroughTheTable()
        {
            var cases = new[] {
                new { control = FullScreenMovieControlMode.CancelOnTouch, scaling = FullScreenMovieScalingMode.Fill,
                      legacy = "control 2 scaling 3", styles = "control 1 0 scaling 3" },
                new { control = FullScreenMovieControlMode.NoControls, scaling = FullScreenMovieScalingMode.AspectFill,
                      legacy = "control 2 scaling 2", styles = "control 1 0 scaling 2" },
                new { control = FullScreenMovieControlMode.FullControls, scaling = FullScreenMovieScalingMode.None,
                      legacy = "control 0 scaling 0", styles = "control 1 2 scaling 0" },
                new { control = (FullScreenMovieControlMode)9, scaling = (FullScreenMovieScalingMode)(-1),
                      legacy = "control 0 scaling 0", styles = "control 1 2 scaling 0" },
            };
            foreach (bool viewController in new[] { false, true })
            {
                MovieProbe.UseTestMovies(viewController, 1.0);
                foreach (var c in cases)
                {
                    string what = c.control + " " + c.scaling + (viewController ? " (view controller)" : "");
                    Assert.IsTrue(Handheld.PlayFullScreenMovie("m.avi", new Color(1f, 0.5f, 0f, 1f), c.control, c.scaling));
                    MovieProbe.RunFor(0.1);
                    PlayedTo(MovieProbe.ApplicationFolder() + "/Data/Raw/m.avi file " +
                             (viewController ? c.styles : c.legacy) + " color 1 0.501961 0 1", what);
                    MovieProbe.RunFor(2.0);
                }
            }
        }

        [Test]
        public void OneMovieAtATimeWhileThePlayerWaits()
        {
            Assert.IsTrue(Handheld.PlayFullScreenMovie(""), "an empty path is dropped, still true");
            Assert.IsFalse(MovieProbe.IsPlaying());
            Assert.AreEqual(0, MovieProbe.MovieCount());

            Assert.IsTrue(Handheld.PlayFullScreenMovie("first.avi"));
            Assert.IsTrue(MovieProbe.IsPlaying());
            Assert.IsTrue(Handheld.PlayFullScreenMovie("second.avi"), "dropped, still true");
            MovieProbe.RunFor(0.5);
            Assert.AreEqual(1, MovieProbe.MovieCount());
            Assert.IsTrue(MovieProbe.IsPlaying());
            MovieProbe.RunFor(1.0);
            Assert.IsFalse(MovieProbe.IsPlaying(), "finished with the movie's end");
        }

        [Test]
        public void ATouchCancelsAfterHalfASecondOnlyInItsMode()
        {
            Handheld.PlayFullScreenMovie("cancel.avi", Color.black, FullScreenMovieControlMode.CancelOnTouch);
            MovieProbe.RunFor(0.2);
            Tap();
            Assert.IsTrue(MovieProbe.IsPlaying(), "too soon");
            MovieProbe.RunFor(0.4);
            Tap();
            Assert.IsFalse(MovieProbe.IsPlaying(), "cancelled");

            MovieProbe.RunFor(1.0);
            Handheld.PlayFullScreenMovie("keep.avi", Color.black, FullScreenMovieControlMode.NoControls);
            MovieProbe.RunFor(0.6);
            Tap();
            Assert.IsTrue(MovieProbe.IsPlaying(), "no controls: touches do nothing");
            MovieProbe.RunFor(1.0);
        }

        [Test]
        public void AMovieHidesTheKeyboard()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("", TouchScreenKeyboardType.Default);
            DeviceProbe.Deliver();
            Assert.IsTrue(TouchScreenKeyboard.visible);
            Handheld.PlayFullScreenMovie("intro.avi");
            DeviceProbe.Deliver();
            Assert.IsFalse(TouchScreenKeyboard.visible);
            MovieProbe.RunFor(2.0);
            keyboard.active = false;
        }

        static void Tap()
        {
            DeviceProbe.TouchDown(0, 100f, 100f);
            DeviceProbe.TouchUp(0, 100f, 100f);
            DeviceProbe.Deliver();
        }
    }
}
