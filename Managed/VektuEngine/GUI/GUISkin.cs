using System;

namespace VektuEngine
{
    // The styles and settings the GUI draws with. Seam: its contents land with the styles.
    [Serializable]
    public sealed class GUISkin : ScriptableObject
    {
    }
}
