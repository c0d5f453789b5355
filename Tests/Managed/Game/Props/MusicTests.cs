using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameProps;
using Object = VektuEngine.Object;

namespace GamePropsTests
{
    // Background music over the loopback web server: idle without tracks, then each track
    // streamed, played once it is ready and followed by another when it ends; a track that fails
    // is logged and another tried no sooner than ten seconds later.
    public class MusicTests
    {
        const float FrameSeconds = 0.02f;
        const int FramesPerStep = 882;
        GameObject loaderHolder;
        GameObject holder;
        Music music;
        double now = 100;
        readonly System.Text.StringBuilder log = new System.Text.StringBuilder();

        public MusicTests()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Music)})
                PropsProbe.RegisterRuntimeScript(type);
        }

        void Run(string[] tracks, Action test)
        {
            loaderHolder = new GameObject("Loader");
            loaderHolder.active = false;
            holder = new GameObject("Music");
            try
            {
                Loader loader = loaderHolder.AddComponent<Loader>();
                loader.music = tracks;
                Bs._Loader = loader;
                holder.AddComponent<AudioSource>();
                music = holder.AddComponent<Music>();
                PropsProbe.SetClock(now, FrameSeconds);
                test();
            }
            finally
            {
                Bs._Loader = null;
                Object.DestroyImmediate(holder);
                Object.DestroyImmediate(loaderHolder);
            }
        }

        // One frame of the music with the web served and the sound mixed meanwhile.
        void Step()
        {
            now += FrameSeconds;
            PropsProbe.SetClock(now, FrameSeconds);
            log.Append(PropsProbe.Console(music.Update));
            PropsProbe.PumpWeb(10);
            PropsProbe.MixAudio(FramesPerStep);
        }

        // Steps until the log holds the text; false after that many seconds.
        bool StepUntil(string text, float seconds)
        {
            for (int i = 0; i < seconds / FrameSeconds; ++i)
            {
                if (log.ToString().Contains(text))
                    return true;
                Step();
            }
            return log.ToString().Contains(text);
        }

        [Test]
        public void WithoutTracksNothingIsFetched()
        {
            foreach (string[] tracks in new[] {null, new string[0]})
            {
                Run(tracks, () => {
                    for (int i = 0; i < 5; ++i)
                        Step();
                    Assert.IsNull(music.download, tracks == null ? "no list" : "an empty list");
                    Assert.IsFalse(music.played);
                });
            }
        }

        [Test]
        public void ATrackPlaysOnceReadyAndTheNextIsFetchedWhenItEnds()
        {
            PropsProbe.AddWebFile("short.ogg", PropsProbe.VorbisTone(0.3f));
            string address = PropsProbe.WebBase() + "short.ogg";
            Run(new[] {address}, () => {
                Step();
                Assert.IsNotNull(music.download, "the first frame starts a download");
                Assert.IsTrue(StepUntil("Music: playing \"" + address + "\"", 10), log.ToString());
                Assert.IsTrue(music.played);
                Assert.IsTrue(holder.audio.isPlaying);
                Assert.AreEqual(1, PropsProbe.WebRequestCount("/files/short.ogg"));
                Assert.IsTrue(StepUntil("Music: the track ended", 5), log.ToString());
                Assert.AreEqual(2, PropsProbe.WebRequestCount("/files/short.ogg"), "the next track");
                int plays = log.ToString().Split(new[] {"Music: playing"}, StringSplitOptions.None).Length - 1;
                Assert.AreEqual(1, plays, "once per track");
                music.OnDisable();
                Assert.IsNull(music.download);
                Assert.IsFalse(music.played);
            });
        }

        // Missing, or bytes that are no sound: logged, and the next attempt ten seconds on.
        [Test]
        public void AFailedTrackIsLoggedAndAnotherTriedTenSecondsLater()
        {
            PropsProbe.AddWebFile("noise.ogg", System.Text.Encoding.ASCII.GetBytes("these bytes are no sound at all"));
            foreach (string name in new[] {"missing.ogg", "noise.ogg"})
            {
                string address = PropsProbe.WebBase() + name;
                int before = PropsProbe.WebRequestCount("/files/" + name);
                log.Length = 0;
                Run(new[] {address}, () => {
                    Assert.IsTrue(StepUntil("Music: \"" + address + "\" failed", 10), name + ": " + log);
                    Assert.IsNull(music.download, name);
                    double failed = now;
                    while (now < failed + Music.RetrySeconds - 0.5)
                    {
                        now += 0.5;
                        Step();
                    }
                    Assert.AreEqual(before + 1, PropsProbe.WebRequestCount("/files/" + name), name + ": not before ten seconds");
                    now += 1;
                    Step();
                    PropsProbe.PumpWeb(200);
                    Assert.AreEqual(before + 2, PropsProbe.WebRequestCount("/files/" + name), name + ": tried again");
                    Assert.IsFalse(log.ToString().Contains("Music: playing"), name);
                });
            }
        }
    }
}
