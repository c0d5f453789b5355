using System;

namespace VektuEngine
{
    // Thrown by a control to end the current OnGUI call at once; the GUI takes it as an ordinary
    // return and logs nothing.
    public sealed class ExitGUIException : Exception
    {
    }
}
