using System;

namespace VektuEngine
{
    // Marks an internal call that needs no generated wrapper; no behaviour at run time.
    [AttributeUsage(AttributeTargets.Method)]
    public class WrapperlessIcall : Attribute
    {
    }
}
