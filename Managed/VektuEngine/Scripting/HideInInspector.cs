using System;

namespace VektuEngine
{
    // A stored script field that tools do not show.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute
    {
    }
}
