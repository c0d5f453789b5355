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
    }
}
