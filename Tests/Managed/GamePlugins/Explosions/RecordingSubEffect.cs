using System.Collections.Generic;
using VektuEngine;

namespace ExplosionTests
{
    // Sub-effects that write what they are asked to do to one shared list, with their name.
    public class RecordingSubEffect : BlasterComponent
    {
        public static readonly List<string> calls = new List<string>();

        public string label = "recorder";

        public override void Init()
        {
            calls.Add(label + " Init");
        }

        public override void Explode()
        {
            calls.Add(label + " Explode");
        }

        public void Reset()
        {
            calls.Add(label + " Reset");
        }
    }

    public class OtherRecordingSubEffect : RecordingSubEffect
    {
    }

    // A fireball the explosion already carries.
    public class RecordingFireball : BlasterFireball
    {
        public override void Init()
        {
            RecordingSubEffect.calls.Add("fireball Init");
        }

        public override void Explode()
        {
            RecordingSubEffect.calls.Add("fireball Explode");
        }
    }
}
