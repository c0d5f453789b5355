using VektuEngine;
using VektuTesting;
using AnimationComponent = VektuEngine.Animation;
using Object = VektuEngine.Object;

namespace VektuTests.Animation
{
    // A script whose fields a clip animates; it reads them itself, as a game's script would.
    public class Glider : MonoBehaviour
    {
        public float height;
        public float tilt;
        public int steps;
        public bool lit;

        public string Report()
        {
            return height + " " + tilt + " " + steps + " " + lit;
        }
    }

    // Clip curves bound to the float fields of script components, through the script API.
    public class ScriptFieldAnimationTests
    {
        [Test]
        public void AClipCurveDrivesAScriptsFloatFieldsAsTheScriptReadsThem()
        {
            AnimationComponent animation = Rig.Make("Glide");
            Glider own = animation.gameObject.AddComponent<Glider>();
            var wing = new GameObject("Wing");
            wing.transform.parent = animation.transform;
            Glider child = wing.AddComponent<Glider>();

            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Glider), "height", AnimationCurve.Linear(0, 0, 1, 4));
            clip.SetCurve("", typeof(Glider), "tilt", AnimationCurve.Linear(0, 10, 1, 20));
            clip.SetCurve("Wing", typeof(Glider), "height", AnimationCurve.Linear(0, 1, 1, 3));
            clip.SetCurve("", typeof(Glider), "steps", AnimationCurve.Linear(0, 5, 1, 5));
            animation.AddClip(clip, "glide");
            animation.Play("glide");

            AnimationScriptProbe.RunTo(animation, 0.25);
            Assert.AreEqual("1 12.5 0 False", own.Report(), "an int field is not bound");
            Assert.AreEqual("1.5 0 0 False", child.Report(), "a child's script by its path");

            animation["glide"].time = 0.75f;
            animation.Sample();
            Assert.AreEqual(3f, own.height);
            Assert.AreEqual(17.5f, own.tilt);
            Assert.AreEqual(2.5f, child.height);

            clip.SetCurve("", typeof(Glider), "height", null);
            animation.AddClip(clip, "glide");
            animation.Play("glide");
            own.height = -1;
            animation["glide"].time = 0.5f;
            animation.Sample();
            Assert.AreEqual(-1f, own.height, "a removed curve writes nothing");
            Assert.AreEqual(15f, own.tilt);
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void AScriptComponentThatGoesIsNoLongerWritten()
        {
            AnimationComponent animation = Rig.Make("Vanish");
            Glider glider = animation.gameObject.AddComponent<Glider>();
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Glider), "height", AnimationCurve.Linear(0, 0, 1, 4));
            animation.AddClip(clip, "rise");
            animation.Play("rise");
            AnimationScriptProbe.RunTo(animation, 0.5);
            Assert.AreEqual(2f, glider.height);
            Object.DestroyImmediate(glider);
            AnimationScriptProbe.RunTo(animation, 0.75);
            Glider again = animation.gameObject.AddComponent<Glider>();
            AnimationScriptProbe.RunTo(animation, 0.8);
            Assert.AreEqual(0f, again.height, "bound to the one that went; not rebound by itself");
            animation.AddClip(clip, "rise");
            animation.Play("rise");
            animation["rise"].time = 0.25f;
            animation.Sample();
            Assert.AreEqual(1f, again.height, "bound again with the state");
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(clip);
        }
    }
}
