using System;

namespace VektuEngine
{
    // Marks a script method that peers may call by name through a network view; the engine
    // invokes no other method for a remote call.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class RPC : Attribute
    {
        public RPC()
        {
        }
    }
}
