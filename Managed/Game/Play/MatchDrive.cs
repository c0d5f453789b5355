using System.Globalization;
using VektuEngine;

// Drives the local soldier through the scripted input source once it stands: it closes the
// in-match menu as a player would, with Escape, turns towards the map's centre, holds forward for
// 1.5 s, pushes the look up by 200 degrees, jumps and crouches, presses the view key, then logs
// how fast it ran, its pitch, its stance and what the camera follows in which view (the third
// person only where the match allows the own character's, as custom matches may).
public sealed class MatchDrive
{
    public const float ForwardSeconds = 1.5f;
    public const float LookUpDegrees = 200;

    enum Step { Waiting, CloseMenu, Turn, Forward, LookUp, Jump, Crouch, View, Report, Done }

    readonly ScriptedInputSource input = new ScriptedInputSource();
    Step step = Step.Waiting;
    float forwardStart;
    float speed;

    public bool Done
    {
        get { return step == Step.Done; }
    }

    // One step a frame; each key or axis lasts the frame it is given in.
    public void Update(Game game)
    {
        input.EndFrame();
        input.axes.Clear();
        Player soldier = Bs._Player;
        if (step == Step.Waiting)
        {
            if (game == null || soldier == null || !soldier.enabled || soldier.cam == null)
                return;
            GameInput.source = input;
            input.cursorLocked = true;
            step = Step.CloseMenu;
        }
        switch (step)
        {
            case Step.CloseMenu:
                if (Bs._GameGui != null && Bs._GameGui.enabled)
                    input.Press(KeyCode.Escape);
                else
                    step = Step.Turn;
                input.Release(KeyCode.Escape);
                break;
            case Step.Turn:
                Turn(game, soldier);
                break;
            case Step.Forward:
                HoldForward(soldier);
                break;
            case Step.LookUp:
                input.Release(KeyCode.W);
                input.axes[GameNames.Axes.MouseY] = LookUpDegrees / Bs._Loader.sensivityY;
                step = Step.Jump;
                break;
            case Step.Jump:
                input.Press(KeyCode.Space);
                input.Release(KeyCode.Space);
                step = Step.Crouch;
                break;
            case Step.Crouch:
                input.Press(KeyCode.X);
                input.Release(KeyCode.X);
                step = Step.View;
                break;
            case Step.View:
                input.Press(KeyCode.V);
                input.Release(KeyCode.V);
                step = Step.Report;
                break;
            case Step.Report:
                Report(soldier);
                GameInput.source = null;
                step = Step.Done;
                break;
        }
    }

    void Turn(Game game, Player soldier)
    {
        Vector3 centre = (game.mapMin + game.mapMax) / 2;
        Vector3 to = centre - soldier.transform.position;
        to.y = 0;
        if (to.sqrMagnitude > 0)
        {
            float yaw = Mathf.DeltaAngle(soldier.cam.roty, Quaternion.LookRotation(to).eulerAngles.y);
            input.axes[GameNames.Axes.MouseX] = yaw / Bs._Loader.sensivityX;
        }
        step = Step.Forward;
        forwardStart = -1;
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
        step = Step.LookUp;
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

    static string Name(Shared character)
    {
        return character != null && character.pv != null ? character.pv.playerName : "";
    }
}
