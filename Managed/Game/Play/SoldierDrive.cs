using System.Collections.Generic;
using System.Linq;
using VektuEngine;

// A scripted session of the local soldier: once it stands, the scripted input source takes the
// engine's place, the in-match menu is closed as a player would close it, with Escape, and then
// each frame the drive's own step sets the keys and axes; when the step says it is done the
// engine's input is back.
public abstract class SoldierDrive
{
    protected readonly ScriptedInputSource input = new ScriptedInputSource();
    readonly string logName;
    bool started;
    bool menuClosed;
    float stageStart;
    bool drawAsked;
    float drawnAt = -1;

    // The drive's lines begin with its name.
    protected SoldierDrive(string logName)
    {
        this.logName = logName;
    }

    public bool Done { get; private set; }
    // Whether the drive ended early, saying why.
    public bool Stopped { get; private set; }

    // Whether what the drive started has played out, so that the match may end; a drive whose
    // effects outlast its input says so by its own.
    public virtual bool Settled(Game game)
    {
        return Done;
    }

    // One step a frame; each key or axis lasts the frame it is given in.
    public void Update(Game game)
    {
        input.EndFrame();
        input.axes.Clear();
        Player soldier = Bs._Player;
        if (!started)
        {
            if (game == null || soldier == null || !soldier.enabled || soldier.cam == null)
                return;
            GameInput.source = input;
            input.cursorLocked = true;
            started = true;
        }
        if (!menuClosed)
        {
            if (Bs._GameGui != null && Bs._GameGui.enabled)
                input.Press(KeyCode.Escape);
            else
                menuClosed = true;
            input.Release(KeyCode.Escape);
            return;
        }
        if (Step(game, soldier))
            Finish();
    }

    // The drive's step of this frame, the soldier null while there is none; true when done.
    protected abstract bool Step(Game game, Player soldier);

    // Starts timing the drive's next stage.
    protected void StartStage()
    {
        stageStart = Time.time;
    }

    protected float StageSeconds
    {
        get { return Time.time - stageStart; }
    }

    // Says why the drive stops here; true, so that a step can return it.
    protected bool Stop(string why)
    {
        Debug.LogWarning(logName + ": stopped: " + why + ".");
        Stopped = true;
        return true;
    }

    protected void Finish()
    {
        input.held.Clear();
        input.buttonsHeld.Clear();
        GameInput.source = null;
        Done = true;
    }

    // The part of what is left that each frame's turn takes: the input a frame gives may reach
    // the view only in the next, so a full turn every frame would overshoot.
    const float AimGain = 0.3f;
    // A point further round than this keeps the way the last turn went: with the view's answer a
    // frame late, the shorter way to a point about behind flips sides every frame, and the view
    // would sway about the opposite bearing for good.
    const float KeepTurnAbove = 90;
    float lastYaw;

    // Turns the view towards the point through the mouse axes, a part of the way each frame.
    // Returns how many degrees the view was off.
    protected float Aim(Player soldier, Vector3 target)
    {
        Vector3 to = target - soldier.cam.transform.position;
        var flat = new Vector3(to.x, 0, to.z);
        float yaw = 0;
        if (flat.sqrMagnitude > 0)
            yaw = Mathf.DeltaAngle(soldier.cam.roty, Quaternion.LookRotation(flat).eulerAngles.y);
        if (Mathf.Abs(yaw) > KeepTurnAbove && yaw * lastYaw < 0)
            yaw += yaw < 0 ? 360 : -360;
        lastYaw = yaw;
        // The pitch grows looking down.
        float pitch = -Vector3.Angle(flat, to) * Mathf.Sign(to.y) - Mathf.DeltaAngle(0, soldier.CamRotX);
        input.axes[GameNames.Axes.MouseX] = AimGain * yaw / Bs._Loader.sensivityX;
        input.axes[GameNames.Axes.MouseY] = -AimGain * pitch / Bs._Loader.sensivityY;
        return Mathf.Max(Mathf.Abs(yaw), Mathf.Abs(pitch));
    }

    // Holds the fire button, pressed in the first frame it is held.
    protected void HoldFire(bool on)
    {
        if (on && input.buttonsHeld.Add(0))
            input.buttonsDown.Add(0);
        else if (!on)
            input.buttonsHeld.Remove(0);
    }

    // Asks for the weapon by its number key once; true once it has been in hand for the seconds
    // given, the time its draw takes.
    protected bool Drawn(Player soldier, GunBase weapon, float seconds)
    {
        if (soldier.gun != weapon)
        {
            if (!drawAsked)
                input.down.Add(KeyCode.Digit0 + weapon.keyGroup);
            drawAsked = true;
            drawnAt = -1;
            return false;
        }
        if (drawnAt < 0)
            drawnAt = Time.time;
        return Time.time - drawnAt >= seconds;
    }

    // The map's point towards the centre of the map from the soldier, horizontally.
    protected static Vector3 TowardsCentre(Game game, Player soldier)
    {
        Vector3 to = (game.mapMin + game.mapMax) / 2 - soldier.transform.position;
        to.y = 0;
        return to.sqrMagnitude > 0 ? to.normalized : Vector3.forward;
    }

    // The living soldier bots of a team, in the order the match made them.
    protected static List<Player> Bots(Game game, int team)
    {
        return game.shareds.OfType<Player>().Where(p => p != null && p.enabled && p.pv != null && p.pv.bot && p.pv.team == team).ToList();
    }

    protected static string Name(Shared character)
    {
        return character != null && character.pv != null ? character.pv.playerName : "";
    }
}
