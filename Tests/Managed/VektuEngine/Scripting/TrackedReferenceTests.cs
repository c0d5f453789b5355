using System;
using System.Runtime.CompilerServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Engine
{
    // Native records with twins (TrackedReferenceProbes.cpp).
    static class TrackedReferenceProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TrackedReference MakeRecord(Type twinType);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyRecord(TrackedReference twin);
    }

    public class TrackedState : TrackedReference
    {
    }

    public class TrackedReferenceTests
    {
        [Test]
        public void ADestroyedRecordsTwinEqualsNull()
        {
            TrackedReference first = TrackedReferenceProbe.MakeRecord(typeof(TrackedState));
            TrackedReference second = TrackedReferenceProbe.MakeRecord(typeof(TrackedState));
            Assert.IsTrue(first is TrackedState);
            Assert.IsTrue(first);
            Assert.IsFalse(first == null);
            Assert.IsTrue(first != second);
            Assert.IsTrue(first.Equals(first));
            Assert.IsFalse(first.Equals(second));
            Assert.IsFalse(first.Equals("not a tracked reference"));

            TrackedReferenceProbe.DestroyRecord(first);
            Assert.IsNotNull((object)first, "the managed object stays");
            Assert.IsTrue(first == null);
            Assert.IsTrue(null == first);
            Assert.IsFalse(first);
            Assert.IsTrue(first.Equals(null));
            Assert.AreEqual(0, first.GetHashCode());

            TrackedReferenceProbe.DestroyRecord(second);
            Assert.IsTrue(first == second, "two dead twins have the same (zero) address");
            TrackedReference none = null;
            Assert.IsTrue(none == null);
            Assert.IsFalse(none);
        }

        [Test]
        public void TheAttributesKeepTheirTexts()
        {
            Assert.AreEqual("Tools/Thing", new AddComponentMenu("Tools/Thing").componentMenu);
            Assert.AreEqual("Reset all", new ContextMenu("Reset all").menuItem);
        }

        [Test]
        public void ActionScriptCallsDoNothingAndExpressionsCannotBeEvaluated()
        {
            VektuEngine.Flash.ActionScript.Import("flash.display");
            VektuEngine.Flash.ActionScript.Statement("trace({0})", 1);
            Assert.Throws<InvalidOperationException>(
                () => VektuEngine.Flash.ActionScript.Expression<int>("1 + {0}", 1));
        }
    }
}
