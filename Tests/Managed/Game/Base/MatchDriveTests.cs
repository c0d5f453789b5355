using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The runner's drive: the scripted input turns the soldier, runs it forward, looks up, jumps,
    // crouches and presses the view key, then logs the result.
    public class MatchDriveTests
    {
        [Test]
        public void TheDriveRunsTheSoldierToItsSteadySpeedAndLogsWhatItDid()
        {
            // whether the match allows the own third-person view, the view logged after the key
            var cases = new[] {new {allowed = false, view = "first person"}, new {allowed = true, view = "third person"}};
            foreach (var c in cases)
                using (var f = new SoldierFixture())
                {
                    f.game.thirdPersonCam = c.allowed;
                    ObsCamera camera = f.input.match.Make("Camera").AddComponent<ObsCamera>();
                    Player soldier = f.soldier;
                    soldier.transform.position = new Vector3(10, 1, 0);
                    f.game.mapMin = new Vector3(-30, 0, -30);
                    f.game.mapMax = new Vector3(30, 4, 30);
                    Bs._Shared = soldier;
                    Bs._Player = soldier;
                    var drive = new MatchDrive();
                    double now = 10;
                    string log = BaseProbe.Console(() => {
                        for (int frame = 0; frame < 200; ++frame)
                        {
                            now += 0.02;
                            f.input.Clock(now, 0.02f);
                            soldier.groundTime = Time.time;
                            drive.Update(f.game);
                            if (drive.Done)
                                break;
                            f.game.GatherInput();
                            soldier.UpdateInput();
                            soldier.FixedUpdate2();
                            camera.Update();
                        }
                    });
                    Assert.IsTrue(drive.Done, "the drive ends");
                    Assert.IsTrue(GameInput.source is EngineInputSource, "the engine's input is back");
                    Assert.IsTrue(log.Contains("Drive: \"soldier\" speed 8.6"), log);
                    Assert.IsTrue(log.Contains(" after 1.5 s, pitch -85.00, crouched True, camera follows \"soldier\" in " + c.view), log);
                    Assert.IsTrue(Mathf.Abs(Mathf.DeltaAngle(-90, f.view.roty)) < 0.5f, "turned to the centre: " + f.view.roty);
                    Bs._Player = null;
                }
        }

        // Aims at one bearing for a few frames, then at another, as a drive does once a route
        // point is reached.
        sealed class TwoBearingAim : SoldierDrive
        {
            const int FirstFrames = 3;
            readonly float first;
            readonly float second;
            int steps;

            public TwoBearingAim(float first, float second)
                : base("Bearing aim")
            {
                this.first = first;
                this.second = second;
            }

            protected override bool Step(Game game, Player soldier)
            {
                Aim(soldier, Towards(soldier, steps++ < FirstFrames ? first : second));
                return false;
            }

            public static Vector3 Towards(Player soldier, float bearing)
            {
                Vector3 eye = soldier.cam.transform.position;
                return eye + Quaternion.Euler(0, bearing, 0) * Vector3.forward * 10;
            }
        }

        [Test]
        public void TheAimSettlesOnAPointThatTurnsUpBehindMidTurnWhenTheViewTakesTheTurnAFrameLate()
        {
            // whether the view takes each frame's turn only in the frame after the drive gave it;
            // the bearing aimed at first and the one after it, behind the view mid-turn
            var cases = new[] {
                new {late = false, first = 90f, second = 240f}, new {late = true, first = 90f, second = 240f},
                new {late = true, first = 135f, second = 270f}, new {late = true, first = -90f, second = -240f}};
            foreach (var c in cases)
                using (var f = new SoldierFixture())
                {
                    Player soldier = f.soldier;
                    Bs._Shared = soldier;
                    Bs._Player = soldier;
                    var drive = new TwoBearingAim(c.first, c.second);
                    double now = 10;
                    for (int frame = 0; frame < 60; ++frame)
                    {
                        now += 0.02;
                        f.Clock(now);
                        f.Stand();
                        if (!c.late)
                            drive.Update(f.game);
                        f.game.GatherInput();
                        // Late, the drive looks at the view before it takes the turn gathered.
                        if (c.late)
                            drive.Update(f.game);
                        soldier.UpdateInput();
                    }
                    Assert.IsTrue(Mathf.Abs(Mathf.DeltaAngle(f.view.roty, c.second)) < 2,
                                  "late " + c.late + ", from " + c.first + " to " + c.second + ": the view at " + f.view.roty);
                    Bs._Player = null;
                }
        }
    }
}
