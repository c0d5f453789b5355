using System;

namespace VektuEngine
{
    // Marks names that converters to other script languages keep; nothing here reads it.
    public sealed class NotRenamedAttribute : Attribute
    {
    }
}
