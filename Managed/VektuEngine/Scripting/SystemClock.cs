using System;

namespace VektuEngine
{
    // The wall clock as the class library tells it.
    public sealed class SystemClock
    {
        public static DateTime now
        {
            get { return DateTime.Now; }
        }
    }
}
