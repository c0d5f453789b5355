using VektuEngine;

// The random start delay the sub-effects wait out before they act: drawn at the first Explode
// from the sub-effect's range, counted down every frame, cleared once they have acted.
internal static class BlasterDelay
{
    // The delay step at the start of an Explode; true while the sub-effect is to wait.
    internal static bool Wait(BlasterComponent owner, ref bool pending, ref float delay)
    {
        if (!pending)
            delay = owner.explodeDelayMin + Random.value * (owner.explodeDelayMax - owner.explodeDelayMin);
        if (delay <= 0.0f)
            return false;
        pending = true;
        return true;
    }

    // One frame of the countdown; true when a pending delay has run out.
    internal static bool CountDown(ref bool pending, ref float delay)
    {
        if (!pending)
            return false;
        delay -= Time.deltaTime;
        return delay <= 0.0f;
    }

    internal static void Clear(ref bool pending, ref float delay)
    {
        pending = false;
        delay = 0.0f;
    }
}
