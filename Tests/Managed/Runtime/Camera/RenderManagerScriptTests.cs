using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // Notes each OnRenderObject by its game object's name, then runs what the test gives it.
    public class RenderObjectRecorder : MonoBehaviour
    {
        public static readonly List<string> calls = new List<string>();
        public Action onRender;

        void OnRenderObject()
        {
            calls.Add(name);
            if (onRender != null)
                onRender();
        }
    }

    // Notes each OnPreCull of its camera and switches the camera off.
    public class CameraSwitchingOff : MonoBehaviour
    {
        public static readonly List<string> calls = new List<string>();

        void OnPreCull()
        {
            calls.Add(name);
            camera.enabled = false;
        }
    }

    // Notes the render messages of its camera in order; may switch the camera off before it
    // renders.
    public class RenderMessageRecorder : MonoBehaviour
    {
        public static readonly List<string> calls = new List<string>();
        public bool switchOffInPreRender;

        void OnPreCull() { calls.Add("OnPreCull"); }

        void OnPreRender()
        {
            calls.Add("OnPreRender");
            if (switchOffInPreRender)
                camera.enabled = false;
        }

        void OnPostRender() { calls.Add("OnPostRender"); }
        void OnRenderObject() { calls.Add("OnRenderObject"); }
    }

    // Notes each OnRenderImage call by what it was given: a texture, or null.
    public class ImageFilterRecorder : MonoBehaviour
    {
        public static readonly List<string> calls = new List<string>();

        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            calls.Add((source != null ? "texture" : "null") + " to " +
                      (destination != null ? "texture" : "null"));
        }
    }

    public class RenderManagerScriptTests
    {
        static RenderObjectRecorder Recorder(string name)
        {
            return new GameObject(name).AddComponent<RenderObjectRecorder>();
        }

        static void Walk(string what, params string[] expected)
        {
            RenderObjectRecorder.calls.Clear();
            RenderManagerProbe.InvokeOnRenderObjectCallbacks();
            Assert.AreSequenceEqual(expected, RenderObjectRecorder.calls, what);
        }

        [Test]
        public void TheOnRenderObjectWalkSurvivesScriptsLeavingIt()
        {
            RenderObjectRecorder a = Recorder("A");
            RenderObjectRecorder b = Recorder("B");
            RenderObjectRecorder c = Recorder("C");
            Walk("every script in the order they were enabled", "A", "B", "C");

            // A script leaves the list from its own callback and takes a later one with it.
            a.onRender = () => { a.enabled = false; c.enabled = false; };
            Walk("the later one is not called", "A", "B");
            Walk("both stay out", "B");

            // A script destroys itself in its callback: the walk goes on past it.
            c.enabled = true;
            b.onRender = () => Object.DestroyImmediate(b.gameObject);
            Walk("the destroyed one was called", "B", "C");
            Walk("after the destruction", "C");
            Object.DestroyImmediate(a.gameObject);
            Object.DestroyImmediate(c.gameObject);
            Walk("nobody left");
        }

        [Test]
        public void ACameraScriptThatSwitchesItsCameraOffInOnPreCullStopsItsRendering()
        {
            var viewer = new GameObject("Viewer", typeof(Camera));
            viewer.AddComponent<CameraSwitchingOff>();
            Assert.AreEqual(1, RenderManagerProbe.CountOnscreenCameras());
            CameraSwitchingOff.calls.Clear();
            RenderManagerProbe.RenderCameras();
            Assert.AreSequenceEqual(new[] { "Viewer" }, CameraSwitchingOff.calls);
            Assert.IsFalse(viewer.camera.enabled);
            Assert.AreEqual(0, RenderManagerProbe.CountOnscreenCameras());
            Assert.IsNull(RenderManagerProbe.GetCurrentCamera(), "the camera left the lists");

            RenderManagerProbe.RenderCameras();
            Assert.AreEqual(1, CameraSwitchingOff.calls.Count, "no second pre-cull");
            Object.DestroyImmediate(viewer);
        }

        static string[] RenderViewer(bool switchOffInPreRender)
        {
            Assert.IsTrue(RenderManagerProbe.OpenDevice(), "no headless GL device");
            var viewer = new GameObject("Viewer", typeof(Camera));
            viewer.AddComponent<RenderMessageRecorder>().switchOffInPreRender = switchOffInPreRender;
            RenderMessageRecorder.calls.Clear();
            RenderManagerProbe.RenderCameras();
            Object.DestroyImmediate(viewer);
            return RenderMessageRecorder.calls.ToArray();
        }

        [Test]
        public void ACameraRenderSendsItsScriptsTheRenderMessagesInOrder()
        {
            Assert.AreSequenceEqual(new[] { "OnPreCull", "OnPreRender", "OnPostRender", "OnRenderObject" },
                                    RenderViewer(false));
        }

        [Test]
        public void ACameraSwitchedOffInOnPreRenderFinishesItsRenderWithoutTheLayersAfterIt()
        {
            Assert.AreSequenceEqual(new[] { "OnPreCull", "OnPreRender", "OnPostRender" },
                                    RenderViewer(true));
        }

        [Test]
        public void AScriptsOnRenderImageFiltersItsCamerasPictureWhileItIsEnabled()
        {
            Assert.IsTrue(RenderManagerProbe.OpenDevice(), "no headless GL device");
            var viewer = new GameObject("Viewer", typeof(Camera));
            ImageFilterRecorder filter = viewer.AddComponent<ImageFilterRecorder>();
            int taken = RenderManagerProbe.CountTakenTemporaryTextures();
            ImageFilterRecorder.calls.Clear();
            RenderManagerProbe.RenderCameras();
            // The picture of the scene in a temporary texture, written to the screen.
            Assert.AreSequenceEqual(new[] { "texture to null" }, ImageFilterRecorder.calls);
            Assert.AreEqual(taken, RenderManagerProbe.CountTakenTemporaryTextures(),
                            "the temporary texture went back");

            filter.enabled = false;
            RenderManagerProbe.RenderCameras();
            Assert.AreEqual(1, ImageFilterRecorder.calls.Count, "a disabled script filters nothing");
            filter.enabled = true;
            RenderManagerProbe.RenderCameras();
            Assert.AreEqual(2, ImageFilterRecorder.calls.Count);
            Object.DestroyImmediate(viewer);
        }
    }
}
