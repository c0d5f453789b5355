using System;
using System.Collections.Generic;
using System.Runtime.Serialization;
using VektuTesting;

namespace VektuTests.Scripting
{
    class ConstructedProbe
    {
        public int constructed;

        public ConstructedProbe()
        {
            constructed = 1;
        }
    }

    // Has no parameterless constructor of its own: the base's must not run in its place.
    class DerivedProbe : ConstructedProbe
    {
        public DerivedProbe(int value)
        {
            constructed = value;
        }
    }

    class ThrowingProbe
    {
        public ThrowingProbe()
        {
            throw new InvalidOperationException("constructor refused");
        }
    }

    // Type, list and constructor helpers of the bindings.
    public static class ReflectionHelperTests
    {
        [Test]
        public static void TypeObjectsGiveTheirClassNamespaceAndBase()
        {
            Assert.AreEqual("VektuTests.Scripting.DerivedProbe", BindingProbe.ClassName(typeof(DerivedProbe)));
            Assert.AreEqual("System.String", BindingProbe.ClassName(typeof(string)));
            Assert.AreEqual("<null>", BindingProbe.ClassName(null));
            Assert.AreEqual("ConstructedProbe", BindingProbe.BaseClassName(typeof(DerivedProbe)));
            Assert.AreEqual("ValueType", BindingProbe.BaseClassName(typeof(int)));
            Assert.AreEqual("<none>", BindingProbe.BaseClassName(typeof(object)));
        }

        [Test]
        public static void ListGivesItsBackingArray()
        {
            var list = new List<int> { 4, 5, 6 };
            var items = BindingProbe.ListBackingArray(list) as int[];
            Assert.IsNotNull(items);
            Assert.IsTrue(items.Length >= 3);
            Assert.AreSequenceEqual(new[] { 4, 5, 6 }, new ArraySegment<int>(items, 0, 3));

            var names = new List<string> { "a" };
            Assert.AreEqual("a", ((string[])BindingProbe.ListBackingArray(names))[0]);
        }

        [Test]
        public static void OtherTypesHaveNoListBackingArray()
        {
            Assert.IsNull(BindingProbe.ListBackingArray(new Dictionary<int, int>()));
            Assert.IsNull(BindingProbe.ListBackingArray(new LinkedList<int>()));
            Assert.IsNull(BindingProbe.ListBackingArray("text"));
        }

        [Test]
        public static void OwnParameterlessConstructorRuns()
        {
            var probe = (ConstructedProbe)FormatterServices.GetUninitializedObject(typeof(ConstructedProbe));
            Assert.IsNull(BindingProbe.RunOwnConstructor(probe));
            Assert.AreEqual(1, probe.constructed);
        }

        [Test]
        public static void BaseConstructorDoesNotRunInPlaceOfAMissingOne()
        {
            var probe = (DerivedProbe)FormatterServices.GetUninitializedObject(typeof(DerivedProbe));
            Assert.IsNull(BindingProbe.RunOwnConstructor(probe));
            Assert.AreEqual(0, probe.constructed);
        }

        [Test]
        public static void ConstructorExceptionIsHandedBack()
        {
            object probe = FormatterServices.GetUninitializedObject(typeof(ThrowingProbe));
            Exception thrown = BindingProbe.RunOwnConstructor(probe);
            Assert.IsNotNull(thrown);
            Assert.AreEqual(typeof(InvalidOperationException), thrown.GetType());
            Assert.AreEqual("constructor refused", thrown.Message);
        }
    }
}
