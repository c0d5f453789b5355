using System;

namespace VektuEngine
{
    // Stores every private, protected and internal field declared by the class it marks (not
    // those of its subclasses).
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute
    {
    }
}
