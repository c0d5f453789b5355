using System;

namespace VektuEngine
{
    // Marks a member another back end can convert; stores nothing, no behaviour at run time.
    [AttributeUsage(AttributeTargets.All)]
    public class CanConvertToFlashAttribute : Attribute
    {
        public CanConvertToFlashAttribute()
        {
        }

        public CanConvertToFlashAttribute(params string[] members)
        {
        }
    }
}
