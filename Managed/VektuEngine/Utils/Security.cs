using System;
using System.Reflection;

namespace VektuEngine
{
    // Socket policies for a sandboxed host, which supplies a policy helper that fetches a site's
    // socket policy before scripts may connect to it. This player is no sandbox and has no
    // helper, so the prefetch throws.
    public sealed class Security
    {
        const string HelperTypeName = "VektuSandbox.SocketPolicyHelper";
        const string HelperAssemblyName = "VektuSandbox";
        const string PrefetchMethodName = "PrefetchSocketPolicy";
        const string NoHelperTypeMessage = "The socket policy helper of the sandbox is missing.";
        const string NoHelperMethodMessage = "The socket policy helper has no method ";
        const int DefaultTimeoutMilliseconds = 3000;

        public static bool PrefetchSocketPolicy(string ip, int atPort)
        {
            return PrefetchSocketPolicy(ip, atPort, DefaultTimeoutMilliseconds);
        }

        // Whether the site at the address publishes a policy on the port, asked of the helper;
        // the helper waits at most the time-out for its connection.
        public static bool PrefetchSocketPolicy(string ip, int atPort, int maxWaitTime)
        {
            MethodInfo prefetch = GetVektuCrossDomainHelperMethod(PrefetchMethodName);
            return (bool)prefetch.Invoke(null, new object[] { ip, atPort, maxWaitTime });
        }

        // Loading the helper's assembly throws the class library's load error when it is missing.
        static MethodInfo GetVektuCrossDomainHelperMethod(string methodName)
        {
            return FindHelperMethod(Types.GetType(HelperTypeName, HelperAssemblyName), methodName);
        }

        static MethodInfo FindHelperMethod(Type helper, string methodName)
        {
            if (helper == null)
                throw new System.Security.SecurityException(NoHelperTypeMessage);
            MethodInfo method = helper.GetMethod(methodName);
            if (method == null)
                throw new System.Security.SecurityException(NoHelperMethodMessage + methodName);
            return method;
        }
    }
}
