using System;
using System.Reflection;

namespace VektuEngine
{
    // The reflection fall-back of native calls into scripts whose argument does not fit the
    // method's parameter as it is: the class library's binder picks the overload and converts.
    public sealed class SetupCoroutine
    {
        const BindingFlags InstanceFlags = BindingFlags.Instance | BindingFlags.Public |
                                           BindingFlags.NonPublic | BindingFlags.InvokeMethod;
        const BindingFlags StaticFlags = BindingFlags.Static | BindingFlags.Public |
                                         BindingFlags.NonPublic | BindingFlags.InvokeMethod;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = variable != null ? new object[] { variable } : null;
            return behaviour.GetType().InvokeMember(name, InstanceFlags, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = variable != null ? new object[] { variable } : null;
            return klass.InvokeMember(name, StaticFlags, null, null, args, null, null, null);
        }
    }
}
