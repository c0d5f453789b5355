using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Scripting
{
    public class RuntimeHelperTests
    {
        class Overloads
        {
            public string last = "";
            void Pick() { last = "none"; }
            void Pick(double value) { last = "double " + value; }
            static string StaticPick(long value) { return "long " + value; }
        }

        class ComponentA : Component {}
        class ComponentB : Component {}
        class ComponentC : Component {}

        [RequireComponent(typeof(ComponentA))]
        class NeedsOne : MonoBehaviour {}

        [RequireComponent(typeof(ComponentA))]
        [RequireComponent(typeof(ComponentB), typeof(ComponentC))]
        class NeedsTwoAttributes : MonoBehaviour {}

        [RequireComponent(typeof(ComponentC))]
        class DerivedNeeds : NeedsOne {}

        class NeedsNothing : MonoBehaviour {}

        [ExecuteInEditMode]
        class EditModeBase : MonoBehaviour {}
        class EditModeDerived : EditModeBase {}

        [Test]
        public void InvokeMemberLetsTheBinderPickAndConvert()
        {
            var target = new Overloads();
            SetupCoroutine.InvokeMember(target, "Pick", null);
            Assert.AreEqual("none", target.last);
            SetupCoroutine.InvokeMember(target, "Pick", 3);
            Assert.AreEqual("double 3", target.last);
            Assert.AreEqual("long 4", SetupCoroutine.InvokeStatic(typeof(Overloads), "StaticPick", 4));
        }

        [Test]
        public void RequiredComponentsFollowTheAttributes()
        {
            Type[] single = AttributeHelperEngine.GetRequiredComponents(typeof(NeedsOne));
            Assert.AreSequenceEqual(new Type[] { typeof(ComponentA), null, null }, single);

            Type[] two = AttributeHelperEngine.GetRequiredComponents(typeof(NeedsTwoAttributes));
            Assert.AreEqual(3, two.Length);
            Assert.IsTrue(Array.IndexOf(two, null) < 0, "only the types given");

            // The class's own requirement before its base's.
            Assert.AreSequenceEqual(new Type[] { typeof(ComponentC), typeof(ComponentA) },
                                    AttributeHelperEngine.GetRequiredComponents(typeof(DerivedNeeds)));
            Assert.IsNull(AttributeHelperEngine.GetRequiredComponents(typeof(NeedsNothing)));
        }

        [Test]
        public void EditModeMarkIsFoundOnTheClassOrItsBases()
        {
            Assert.IsTrue(AttributeHelperEngine.CheckIsEditorScript(typeof(EditModeBase)));
            Assert.IsTrue(AttributeHelperEngine.CheckIsEditorScript(typeof(EditModeDerived)));
            Assert.IsFalse(AttributeHelperEngine.CheckIsEditorScript(typeof(NeedsNothing)));
        }

        [Test]
        public void TypesAreFoundByAssemblyNameAndTheClockIsTheLocalOne()
        {
            Assert.AreEqual(typeof(Debug), Types.GetType("VektuEngine.Debug", "VektuEngine"));
            Assert.IsNull(Types.GetType("VektuEngine.NoSuchType", "VektuEngine"));
            Assert.AreEqual(DateTimeKind.Local, SystemClock.now.Kind);
            Assert.IsTrue(Math.Abs((SystemClock.now - DateTime.Now).TotalSeconds) < 60);
        }
    }
}
