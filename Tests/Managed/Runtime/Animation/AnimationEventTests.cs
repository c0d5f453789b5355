using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;
using AnimationComponent = VektuEngine.Animation;
using Object = VektuEngine.Object;

namespace VektuTests.Animation
{
    // Hears the Step events of its object's clips, and keeps the event it was lent.
    public class StepListener : MonoBehaviour
    {
        public static readonly List<string> s_Heard = new List<string>();
        public static AnimationEvent s_Lent;
        public static AnimationState s_Sender;

        public void Step(AnimationEvent e)
        {
            s_Lent = e;
            s_Sender = e.animationState;
            s_Heard.Add(string.Format(CultureInfo.InvariantCulture, "{0} {1} {2} {3} {4} from {5}",
                                      e.functionName, e.intParameter, e.stringParameter,
                                      e.floatParameter, e.time, s_Sender.name));
            s_Heard.Add(e.objectReferenceParameter == null ? "no object"
                                                           : e.objectReferenceParameter.name);
            try
            {
                e.intParameter = 1;
            }
            catch (VektuException refused)
            {
                s_Heard.Add(refused.Message);
            }
        }
    }

    // Events made by scripts, added to clips, and lent back to handlers while they fire.
    public class AnimationEventTests
    {
        const string kReadOnly =
            "AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data";
        const string kOutOfScope = "Animation Event is out of scope";

        [Test]
        public void TheRecordIsAPointerThenAFlag()
        {
            Assert.AreEqual(IntPtr.Zero, Marshal.OffsetOf(typeof(AnimationEvent), "m_Ptr"));
            Assert.AreEqual(new IntPtr(IntPtr.Size),
                            Marshal.OffsetOf(typeof(AnimationEvent), "m_OwnsRecord"));
        }

        [Test]
        public void ANewEventIsEmptyAndWritable()
        {
            var e = new AnimationEvent();
            Assert.AreEqual(1, e.m_OwnsRecord);
            Assert.IsNull(e.animationState);
            Assert.AreEqual("", e.functionName);
            Assert.AreEqual("", e.stringParameter);
            Assert.AreEqual(0f, e.time);
            Assert.AreEqual(0f, e.floatParameter);
            Assert.AreEqual(0, e.intParameter);
            Assert.IsNull(e.objectReferenceParameter);
            Assert.AreEqual((SendMessageOptions)0, e.messageOptions);

            e.data = "one";
            Assert.AreEqual("one", e.stringParameter, "data is the string parameter");
            e.stringParameter = "two";
            Assert.AreEqual("two", e.data);
            e.stringParameter = null;
            Assert.AreEqual("", e.data, "null stored as empty");
            e.functionName = "Step";
            e.time = 0.5f;
            e.floatParameter = 1.5f;
            e.intParameter = -3;
            e.messageOptions = SendMessageOptions.ReceiverOptional;
            Assert.AreEqual("Step", e.functionName);
            Assert.AreEqual(0.5f, e.time);
            Assert.AreEqual(1.5f, e.floatParameter);
            Assert.AreEqual(-3, e.intParameter);
            Assert.AreEqual(SendMessageOptions.ReceiverOptional, e.messageOptions);
        }

        [Test]
        public void TheObjectParameterIsKeptByInstanceID()
        {
            var e = new AnimationEvent();
            var held = new GameObject("held");
            e.objectReferenceParameter = held;
            Assert.IsTrue(e.objectReferenceParameter == held);
            Object.DestroyImmediate(held);
            Assert.IsNull(e.objectReferenceParameter, "gone with the object");
            e.objectReferenceParameter = held;
            Assert.IsNull(e.objectReferenceParameter, "a destroyed object is stored as none");
            e.objectReferenceParameter = null;
            Assert.IsNull(e.objectReferenceParameter);
        }

        [Test]
        public void AHandlerIsLentAReadOnlyEventThatGoesOutOfScopeAfterIt()
        {
            StepListener.s_Heard.Clear();
            AnimationComponent animation = Rig.Make("Stepper");
            animation.gameObject.AddComponent<StepListener>();
            var marker = new GameObject("marker");
            AnimationClip clip = Rig.Rise(1, 1);
            var step = new AnimationEvent();
            step.functionName = "Step";
            step.time = 0.25f;
            step.intParameter = 7;
            step.stringParameter = "up";
            step.floatParameter = 1.5f;
            step.objectReferenceParameter = marker;
            clip.AddEvent(step);
            step.intParameter = 8;
            animation.AddClip(clip, "walk");

            animation.Play("walk");
            AnimationScriptProbe.RunTo(animation, 0.2);
            Assert.AreEqual(0, StepListener.s_Heard.Count, "not yet");
            AnimationScriptProbe.RunTo(animation, 0.3);
            Assert.AreSequenceEqual(new[] { "Step 7 up 1.5 0.25 from walk", "marker", kReadOnly },
                                    StepListener.s_Heard, "a copy taken when added");
            Assert.IsTrue(StepListener.s_Sender == animation["walk"], "the sending state's one handle");

            AnimationEvent lent = StepListener.s_Lent;
            Assert.AreEqual(0, lent.m_OwnsRecord);
            var reads = new Action[] {
                () => { string v = lent.data; }, () => { string v = lent.stringParameter; },
                () => { float v = lent.floatParameter; }, () => { int v = lent.intParameter; },
                () => { Object v = lent.objectReferenceParameter; },
                () => { string v = lent.functionName; }, () => { float v = lent.time; },
                () => { SendMessageOptions v = lent.messageOptions; },
                () => { AnimationState v = lent.animationState; },
                () => clip.AddEvent(lent),
            };
            for (int i = 0; i < reads.Length; ++i)
                Assert.AreEqual(kOutOfScope,
                                Assert.Throws<NullReferenceException>(reads[i], "read " + i).Message);
            var writes = new Action[] {
                () => lent.data = "", () => lent.stringParameter = "", () => lent.floatParameter = 0,
                () => lent.intParameter = 0, () => lent.objectReferenceParameter = null,
                () => lent.functionName = "", () => lent.time = 0,
                () => lent.messageOptions = SendMessageOptions.ReceiverExpected,
            };
            for (int i = 0; i < writes.Length; ++i)
                Assert.AreEqual(kReadOnly, Assert.Throws<VektuException>(writes[i], "write " + i).Message);

            // The lent event's finalizer leaves the clip's record alone: the event fires again.
            StepListener.s_Lent = null;
            lent = null;
            GC.Collect();
            GC.WaitForPendingFinalizers();
            StepListener.s_Heard.Clear();
            animation.Rewind("walk");
            AnimationScriptProbe.RunTo(animation, 0.6);
            Assert.AreEqual("Step 7 up 1.5 0.25 from walk", StepListener.s_Heard[0]);

            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(marker);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void ADestroyedRecordIsNeitherReadNorFreedAgain()
        {
            var e = new AnimationEvent();
            System.Reflection.MethodInfo destroy = typeof(AnimationEvent).GetMethod(
                "Destroy", System.Reflection.BindingFlags.NonPublic |
                               System.Reflection.BindingFlags.Instance);
            Assert.IsNotNull(destroy);
            Assert.IsNull(typeof(AnimationEvent).GetMethod("Destroy"), "scripts cannot call it");
            destroy.Invoke(e, null);
            Assert.AreEqual(IntPtr.Zero, e.m_Ptr);
            Assert.AreEqual(kOutOfScope,
                            Assert.Throws<NullReferenceException>(() => { float t = e.time; }).Message);
            Assert.AreEqual(kOutOfScope, Assert.Throws<NullReferenceException>(() => e.time = 1).Message);
            e = null;
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
