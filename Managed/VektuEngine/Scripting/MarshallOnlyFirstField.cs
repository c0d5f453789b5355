using System;

namespace VektuEngine
{
    // Marks a type of which bindings read only the first field; no behaviour at run time.
    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Struct)]
    public class MarshallOnlyFirstField : Attribute
    {
    }
}
