using System.Collections.Generic;
using System.Globalization;
using VektuEngine;

// Each rescue as this device saw it: where its copy of the hostage stood when the save reached
// it, and how many of the master's state packets had moved that copy, so that a joiner's copy
// can be held against the host's.
public sealed class RescueReport
{
    readonly Dictionary<Hostage, bool> savedBefore = new Dictionary<Hostage, bool>();

    public void Update(Game game)
    {
        if (game == null || game.hostages == null)
            return;
        for (int i = 0; i < game.hostages.Count; ++i)
        {
            Hostage hostage = game.hostages[i];
            if (hostage == null)
                continue;
            bool before;
            savedBefore.TryGetValue(hostage, out before);
            savedBefore[hostage] = hostage.saved;
            if (hostage.saved && !before)
                Debug.Log(Line(i, hostage));
        }
    }

    static string Line(int index, Hostage hostage)
    {
        Vector3 at = hostage.transform.position;
        return string.Format(CultureInfo.InvariantCulture, "Match: hostage {0} saved at {1:0.00} {2:0.00} {3:0.00} after {4} streamed moves",
                             index, at.x, at.y, at.z, hostage.streamedMoves);
    }
}
