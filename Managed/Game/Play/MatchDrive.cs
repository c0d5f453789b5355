using System.Globalization;
using VektuEngine;

// Drives the local soldier once it stands: it turns towards the map's centre, holds forward for
// 1.5 s, pushes the look up by 200 degrees, jumps and crouches, presses the view key, then logs
// how fast it ran, its pitch, its stance and what the camera follows in which view (the third
// person only where the match allows the own character's, as custom matches may).
public sealed class MatchDrive : SoldierDrive
{
    public const float ForwardSeconds = 1.5f;
    public const float LookUpDegrees = 200;

    enum Stage { Turn, Forward, LookUp, Jump, Crouch, View, Report }

    Stage stage = Stage.Turn;
    float forwardStart = -1;
    float speed;

    public MatchDrive()
        : base("Drive")
    {
    }

    protected override bool Step(Game game, Player soldier)
    {
        if (soldier == null)
            return false;
        switch (stage)
        {
            case Stage.Turn:
                Turn(game, soldier);
                break;
            case Stage.Forward:
                HoldForward(soldier);
                break;
            case Stage.LookUp:
                input.Release(KeyCode.W);
                input.axes[GameNames.Axes.MouseY] = LookUpDegrees / Bs._Loader.sensivityY;
                stage = Stage.Jump;
                break;
            case Stage.Jump:
                input.Press(KeyCode.Space);
                input.Release(KeyCode.Space);
                stage = Stage.Crouch;
                break;
            case Stage.Crouch:
                input.Press(KeyCode.X);
                input.Release(KeyCode.X);
                stage = Stage.View;
                break;
            case Stage.View:
                input.Press(KeyCode.V);
                input.Release(KeyCode.V);
                stage = Stage.Report;
                break;
            case Stage.Report:
                Report(soldier);
                return true;
        }
        return false;
    }

    void Turn(Game game, Player soldier)
    {
        float yaw = Mathf.DeltaAngle(soldier.cam.roty, Quaternion.LookRotation(TowardsCentre(game, soldier)).eulerAngles.y);
        input.axes[GameNames.Axes.MouseX] = yaw / Bs._Loader.sensivityX;
        stage = Stage.Forward;
    }

    void HoldForward(Player soldier)
    {
        if (forwardStart < 0)
        {
            forwardStart = Time.time;
            input.Press(KeyCode.W);
            return;
        }
        if (Time.time - forwardStart < ForwardSeconds)
            return;
        speed = soldier.vel.magnitude;
        stage = Stage.LookUp;
    }

    void Report(Player soldier)
    {
        ObsCamera camera = Bs._ObsCamera;
        Shared watched = camera != null ? camera.pl : null;
        string view = camera == null ? "no" : camera.overview ? "overview" : camera.thirdPerson ? "third person" : "first person";
        Debug.Log(string.Format(CultureInfo.InvariantCulture,
                                "Drive: \"{0}\" speed {1:0.00} after {2} s, pitch {3:0.00}, crouched {4}, camera follows \"{5}\" in {6}",
                                Name(soldier), speed, ForwardSeconds, Mathf.DeltaAngle(0, soldier.CamRotX),
                                soldier.crouch ? "True" : "False", Name(watched), view));
    }
}
