using System;
using System.Collections.Generic;
using System.Reflection;
using VektuEngine;

// The callbacks the layer calls on scripts by name, found once per script type and kind. Only
// methods the type declares itself count; a type without one is searched again at the next call.
public partial class NetworkingPeer
{
    public enum ReflectionMethods
    {
        OnParleySerializeView = 0,
        OnParleySpawned = 1,
    }

    static readonly Type[] serializeViewParameters = {typeof(ParleyStream), typeof(ParleyMessageInfo)};
    static readonly Type[] spawnedParameters = {typeof(ParleyMessageInfo)};

    public Dictionary<Type, Dictionary<ReflectionMethods, MethodInfo>> callbackMethodCache =
        new Dictionary<Type, Dictionary<ReflectionMethods, MethodInfo>>();

    public MethodInfo GetCachedMethod(MonoBehaviour monob, ReflectionMethods methodType)
    {
        Type type = monob.GetType();
        Dictionary<ReflectionMethods, MethodInfo> methods;
        if (!callbackMethodCache.TryGetValue(type, out methods))
        {
            methods = new Dictionary<ReflectionMethods, MethodInfo>();
            callbackMethodCache.Add(type, methods);
        }
        MethodInfo found;
        if (methods.TryGetValue(methodType, out found))
            return found;
        Type[] parameters = CallbackParameters(methodType);
        if (parameters == null)
        {
            Debug.LogError("No callback of kind " + (int)methodType + " is known.");
            return null;
        }
        const BindingFlags declared = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                      BindingFlags.DeclaredOnly;
        found = type.GetMethod(methodType.ToString(), declared, null, parameters, null);
        if (found != null)
            methods.Add(methodType, found);
        return found;
    }

    static Type[] CallbackParameters(ReflectionMethods methodType)
    {
        switch (methodType)
        {
            case ReflectionMethods.OnParleySerializeView:
                return serializeViewParameters;
            case ReflectionMethods.OnParleySpawned:
                return spawnedParameters;
            default:
                return null;
        }
    }

    // A callback that throws is reported and the caller goes on; a coroutine runs on the
    // handler, so it outlives the called object.
    static void InvokeCallback(MonoBehaviour script, MethodInfo method, object[] arguments)
    {
        object result;
        try
        {
            result = method.Invoke(script, arguments);
        }
        catch (Exception exception)
        {
            Exception thrown = exception is TargetInvocationException ? exception.InnerException : exception;
            Debug.LogError(method.Name + " of " + script.GetType().Name + " on " + script.gameObject.name +
                           " threw: " + thrown);
            return;
        }
        StartAsCoroutine(result, method);
    }

    static void StartAsCoroutine(object result, MethodInfo method)
    {
        var routine = result as System.Collections.IEnumerator;
        if (routine != null && method.ReturnType == typeof(System.Collections.IEnumerator) &&
            ParleyHandler.instance != null)
            ParleyHandler.instance.StartCoroutine(routine);
    }
}
