using System;

namespace VektuTesting
{
    // Marks a managed test: a public method without parameters that returns nothing, static or on
    // a class with a public parameterless constructor (a new instance per test). The harness runs
    // each as one GoogleTest case named after its class and method; an exception fails it.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = false)]
    public sealed class TestAttribute : Attribute
    {
    }
}
