using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using Brindle.Client.Parley;
using VektuEngine;

// A received call runs every method of that name, marked as remotely callable on the script's
// class or a base class, on every script of the view's object whose parameters are exactly the
// arguments' types, optionally followed by the message info. The record comes from another player: every key is checked for its type, and a
// method that throws is reported and the other receivers still run.
public partial class NetworkingPeer
{
    static readonly object[] noArguments = new object[0];
    // Set by the game: a non-null answer is the reason a received call is dropped before it runs.
    internal static Func<MonoBehaviour, string, object[], int, string> remoteCallFilter;
    readonly Dictionary<Type, List<RpcMethod>> rpcMethodCache = new Dictionary<Type, List<RpcMethod>>();

    // A remote method with its parameters, which reflection would copy at every call.
    sealed class RpcMethod
    {
        public readonly MethodInfo method;
        public readonly ParameterInfo[] parameters;

        public RpcMethod(MethodInfo method)
        {
            this.method = method;
            parameters = method.GetParameters();
        }
    }

    public void ExecuteRPC(Hashtable rpcData, ParleyPlayer sender)
    {
        RemoteCall call;
        if (!TryReadRemoteCall(rpcData, out call))
        {
            DebugLine(DebugLevel.Error, "Dropped a malformed remote call: " + Describe(rpcData) + ".");
            return;
        }
        ParleyView view = GetParleyView(call.viewID);
        if (view == null)
        {
            if (Application.isEditor && loaderLoggingEnabled)
                Debug.LogError("Remote call " + call.methodName + " for view " + call.viewID + ", which does not exist.");
            return;
        }
        if (view.levelPrefix != call.prefix)
        {
            Debug.LogError("Remote call " + call.methodName + " for view " + call.viewID + " has level prefix " +
                           call.prefix + ", the view " + view.levelPrefix + ".");
            return;
        }
        if (call.methodName.Length == 0)
        {
            DebugLine(DebugLevel.Error, "Dropped a malformed remote call for view " + call.viewID + ": no method name.");
            return;
        }
        if (DebugOut >= DebugLevel.All)
            DebugReturn(DebugLevel.All, "Executing remote call " + call.methodName + ".");
        if (receivingDisabledGroups.Contains(view.group))
            return;
        InvokeReceivers(view, call, sender);
    }

    struct RemoteCall
    {
        public int viewID;
        public int prefix;
        public int timeMs;
        public string methodName;
        public object[] arguments;
    }

    static bool TryReadRemoteCall(Hashtable record, out RemoteCall call)
    {
        call = new RemoteCall {prefix = NoLevelPrefix, arguments = noArguments};
        if (record == null || !(record[(byte)0] is int) || !(record[(byte)3] is string))
            return false;
        call.viewID = (int)record[(byte)0];
        call.methodName = (string)record[(byte)3];
        object prefix = record[(byte)1];
        object time = record[(byte)2];
        object arguments = record[(byte)4];
        if ((prefix != null && !(prefix is int)) || (time != null && !(time is int)) ||
            (arguments != null && !(arguments is object[])))
            return false;
        if (prefix != null)
            call.prefix = (int)prefix;
        if (time != null)
            call.timeMs = (int)time;
        if (arguments != null)
            call.arguments = (object[])arguments;
        return true;
    }

    static string Describe(Hashtable record)
    {
        if (record == null)
            return "no record";
        var keys = new List<string>();
        foreach (DictionaryEntry entry in record)
            keys.Add(entry.Key + ": " + (entry.Value == null ? "null" : entry.Value.GetType().Name));
        return "{" + string.Join(", ", keys.ToArray()) + "}";
    }

    void InvokeReceivers(ParleyView view, RemoteCall call, ParleyPlayer sender)
    {
        Type[] argumentTypes = ArgumentTypes(call.arguments);
        int found = 0;
        int receivers = 0;
        int refused = 0;
        foreach (MonoBehaviour script in view.GetComponents<MonoBehaviour>())
        {
            foreach (RpcMethod rpc in RpcMethodsOf(script.GetType()))
            {
                if (!string.Equals(rpc.method.Name, call.methodName, StringComparison.Ordinal))
                    continue;
                ++found;
                object[] invocationArguments = FitArguments(rpc.parameters, argumentTypes, call, sender, view);
                if (invocationArguments == null)
                    continue;
                if (Refused(script, call, sender))
                {
                    ++refused;
                    continue;
                }
                ++receivers;
                Invoke(script, rpc.method, invocationArguments, view);
            }
        }
        if (receivers != 1 && refused == 0)
            ReportReceivers(view, call, argumentTypes, found, receivers);
    }

    // The filter reports its drops itself; a sender the room does not list is player -1.
    static bool Refused(MonoBehaviour script, RemoteCall call, ParleyPlayer sender)
    {
        Func<MonoBehaviour, string, object[], int, string> filter = remoteCallFilter;
        return filter != null && filter(script, call.methodName, call.arguments, sender == null ? -1 : sender.ID) != null;
    }

    // The arguments the method takes, with the message info appended when it asks for one; null
    // when it does not fit.
    static object[] FitArguments(ParameterInfo[] parameters, Type[] argumentTypes, RemoteCall call,
                                 ParleyPlayer sender, ParleyView view)
    {
        if (!CheckTypeMatch(parameters, argumentTypes))
            return null;
        if (parameters.Length == argumentTypes.Length)
            return call.arguments;
        if (parameters.Length != argumentTypes.Length + 1 ||
            parameters[parameters.Length - 1].ParameterType != typeof(ParleyMessageInfo))
            return null;
        var withInfo = new object[parameters.Length];
        call.arguments.CopyTo(withInfo, 0);
        withInfo[withInfo.Length - 1] = new ParleyMessageInfo(sender, call.timeMs, view);
        return withInfo;
    }

    void Invoke(MonoBehaviour script, MethodInfo method, object[] arguments, ParleyView view)
    {
        object result;
        try
        {
            result = method.Invoke(script, arguments);
        }
        catch (Exception exception)
        {
            Exception thrown = exception is TargetInvocationException ? exception.InnerException : exception;
            Debug.LogError("Remote call " + method.Name + " on view " + view.viewID.ID + " threw: " + thrown);
            return;
        }
        StartAsCoroutine(result, method);
    }

    static Type[] ArgumentTypes(object[] arguments)
    {
        var types = new Type[arguments.Length];
        for (int i = 0; i < arguments.Length; ++i)
            types[i] = arguments[i] == null ? null : arguments[i].GetType();
        return types;
    }

    List<RpcMethod> RpcMethodsOf(Type scriptType)
    {
        List<RpcMethod> methods;
        if (rpcMethodCache.TryGetValue(scriptType, out methods))
            return methods;
        methods = new List<RpcMethod>();
        var signatures = new HashSet<string>(StringComparer.Ordinal);
        const BindingFlags declared = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                      BindingFlags.DeclaredOnly;
        // The script's own methods first, then its base scripts': a method a base script marks
        // is a remote method of every script derived from it. A signature already taken by a
        // nearer class (an override or a hiding method) is that class's.
        for (Type type = scriptType; type != null && type != typeof(MonoBehaviour); type = type.BaseType)
        {
            foreach (MethodInfo method in type.GetMethods(declared))
            {
                if (method.IsDefined(typeof(RPC), false) && signatures.Add(Signature(method)))
                    methods.Add(new RpcMethod(method));
            }
        }
        rpcMethodCache.Add(scriptType, methods);
        return methods;
    }

    static string Signature(MethodInfo method)
    {
        var text = new System.Text.StringBuilder(method.Name);
        foreach (ParameterInfo parameter in method.GetParameters())
            text.Append(',').Append(parameter.ParameterType.FullName);
        return text.ToString();
    }

    // Exact types only: a call is never converted to fit. A null argument fits any parameter.
    public static bool CheckTypeMatch(ParameterInfo[] methodParameters, Type[] callParameterTypes)
    {
        if (methodParameters.Length < callParameterTypes.Length)
            return false;
        for (int i = 0; i < callParameterTypes.Length; ++i)
        {
            if (callParameterTypes[i] != null && callParameterTypes[i] != methodParameters[i].ParameterType)
                return false;
        }
        return true;
    }

    void ReportReceivers(ParleyView view, RemoteCall call, Type[] argumentTypes, int found, int receivers)
    {
        var names = new string[argumentTypes.Length];
        for (int i = 0; i < argumentTypes.Length; ++i)
            names[i] = argumentTypes[i] == null ? "null" : argumentTypes[i].Name;
        string types = string.Join(", ", names);
        if (receivers > 1)
            DebugLine(DebugLevel.Error, "View " + call.viewID + " has " + receivers + " methods " + call.methodName +
                                            " that take " + argumentTypes.Length + " argument(s) (" + types +
                                            "); all were called.");
        else if (found > 0)
            DebugLine(DebugLevel.Error, "View " + call.viewID + " has no method " + call.methodName + " that takes " +
                                            argumentTypes.Length + " argument(s) (" + types + ").");
        else
            DebugLine(DebugLevel.Error, "View " + call.viewID + " has no remote method " + call.methodName + ".");
    }
}
