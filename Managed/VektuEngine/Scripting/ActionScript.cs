using System;

namespace VektuEngine.Flash
{
    // Calls into another platform's script language, which this player does not have: the
    // statements do nothing and an expression cannot be evaluated.
    public static class ActionScript
    {
        public static void Import(string package)
        {
        }

        public static void Statement(string formatString, params object[] arguments)
        {
        }

        public static T Expression<T>(string formatString, params object[] arguments)
        {
            throw new InvalidOperationException();
        }
    }
}
