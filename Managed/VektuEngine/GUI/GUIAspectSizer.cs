using System;

namespace VektuEngine
{
    // An entry of fixed width-to-height ratio: its height follows the width it was placed at.
    internal sealed class GUIAspectSizer : GUILayoutEntry
    {
        float aspect;

        // A zero, negative or NaN aspect would give an infinite, negative or NaN height.
        public GUIAspectSizer(float aspect, GUILayoutOption[] options) : base(0, 0, 0, 0, GUIStyle.none)
        {
            if (!(aspect > 0) || float.IsInfinity(aspect))
                throw new ArgumentException("An aspect rectangle needs a positive, finite aspect, not " + aspect + ".");
            this.aspect = aspect;
            ApplyOptions(options);
        }

        public override void CalcHeight()
        {
            minHeight = maxHeight = rect.width / aspect;
        }
    }
}
