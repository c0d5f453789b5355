using System;
using System.Reflection;

namespace VektuEngine
{
    // Type lookup by assembly name.
    public static class Types
    {
        public static Type GetType(string typeName, string assemblyName)
        {
            return Assembly.Load(assemblyName).GetType(typeName);
        }
    }
}
