using System.Collections.Generic;
using VektuEngine;

// What the map's camera rig and HUD carry, in the line the match runner logs after the set-up:
// the shake clips of the rig, the bob clips, the aim point, how many image effects wait
// switched off, the camera that holds the first-person weapons, and the HUD's buttons.
public static class RigReport
{
    public static string Line(ObsCamera rig, Hud hud)
    {
        if (rig == null)
            return "Match: no camera rig";
        Animation shakes = rig.GetComponent<Animation>();
        Animation bob = rig.bob != null ? rig.bob.GetComponent<Animation>() : null;
        Camera view = rig.GetComponentInChildren<Camera>();
        Transform weapons = view != null ? view.transform.Find(GameNames.Objects.GunHolder) : null;
        return string.Format("Match: camera rig shake {0}, bob {1}, focus {2}, {3} effects off, weapons under \"{4}\", hud {5} buttons",
                             Clips(shakes), Clips(bob), rig.focus != null ? "set" : "missing", EffectsOff(rig),
                             weapons != null ? view.name : "", Buttons(hud));
    }

    static string Clips(Animation animation)
    {
        if (animation == null)
            return "none";
        var names = new List<string>();
        foreach (AnimationState state in animation)
            names.Add(state.name);
        names.Sort(System.StringComparer.Ordinal);
        return string.Join(" ", names.ToArray());
    }

    static int EffectsOff(ObsCamera rig)
    {
        int off = 0;
        foreach (Behaviour effect in new[] {rig.imageEffect1, rig.imageEffect2, rig.imageEffect3, rig.depthOfField,
                                            rig.imageEffect5, rig.imageEffect6, rig.menuEffect})
            if (effect != null && !effect.enabled)
                ++off;
        return off;
    }

    static int Buttons(Hud hud)
    {
        if (hud == null)
            return 0;
        int count = 0;
        foreach (GUITexture button in new[] {hud.moveStick, hud.lookStick, hud.fireButton, hud.reloadButton, hud.viewButton,
                                             hud.chatButton, hud.jumpButton, hud.nextGunButton, hud.scoreButton,
                                             hud.menuButton, hud.crouchButton})
            if (button != null)
                ++count;
        return count;
    }
}
