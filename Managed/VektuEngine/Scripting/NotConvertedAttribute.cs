using System;

namespace VektuEngine
{
    // Marks code that converters to other script languages leave out; nothing here reads it.
    public sealed class NotConvertedAttribute : Attribute
    {
    }
}
