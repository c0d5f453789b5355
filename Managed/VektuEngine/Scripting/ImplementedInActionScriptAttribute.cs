using System;

namespace VektuEngine
{
    // Marks a member implemented by another back end's own code; no behaviour at run time.
    [AttributeUsage(AttributeTargets.All)]
    public class ImplementedInActionScriptAttribute : Attribute
    {
    }
}
