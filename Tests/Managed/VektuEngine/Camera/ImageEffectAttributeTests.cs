using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // Notes, at each of its calls, whether the picture it was given already shows the transparent
    // quad at the centre, and copies nothing.
    public class PictureProbe : MonoBehaviour
    {
        public static readonly List<string> seen = new List<string>();

        protected void Note(RenderTexture source)
        {
            Color32 centre = CameraProbe.ReadPixel(source, 32, 32);
            seen.Add(GetType().Name + (centre.g > 128 ? " after" : " before") + " transparent");
        }
    }

    public class OpaqueStageProbe : PictureProbe
    {
        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Note(source); }
    }

    // The attribute on the class only.
    [ImageEffectOpaque]
    public class MarkedClassProbe : PictureProbe
    {
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Note(source); }
    }

    public class ToLowRangeProbe : PictureProbe
    {
        [ImageEffectTransformsToLDR]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Note(source); }
    }

    public class ImageEffectAttributeTests
    {
        public ImageEffectAttributeTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
            PictureProbe.seen.Clear();
        }

        static GameObject Viewer()
        {
            var viewer = new GameObject("Viewer", typeof(Camera));
            viewer.transform.position = new Vector3(0, 0, -5);
            viewer.camera.clearFlags = CameraClearFlags.SolidColor;
            viewer.camera.backgroundColor = Color.black;
            return viewer;
        }

        [Test]
        public void AnOpaqueImageEffectRunsBetweenTheOpaqueAndTheTransparentObjects()
        {
            GameObject glass = FlareProbe.TransparentQuad("glass", Vector3.zero, new Color(0, 1, 0, 1));
            GameObject viewer = Viewer();
            viewer.AddComponent<OpaqueStageProbe>();
            Assert.IsTrue(FlareProbe.HasAfterOpaqueFilters(viewer.camera));
            CameraProbe.RenderCameras();
            Object.DestroyImmediate(viewer);

            // Marking the class instead: the effect runs once the camera has drawn everything.
            viewer = Viewer();
            viewer.AddComponent<MarkedClassProbe>();
            CameraProbe.RenderCameras();
            Assert.AreSequenceEqual(new[] { "OpaqueStageProbe before transparent",
                                            "MarkedClassProbe after transparent" },
                                    PictureProbe.seen);
            Object.DestroyImmediate(viewer);
            Object.DestroyImmediate(glass);
        }

        [Test]
        public void TheAttributeOnTheClassAloneMakesNoOpaqueImageEffect()
        {
            GameObject viewer = Viewer();
            viewer.AddComponent<MarkedClassProbe>();
            viewer.AddComponent<ToLowRangeProbe>();
            Assert.IsFalse(FlareProbe.HasAfterOpaqueFilters(viewer.camera));
            Object.DestroyImmediate(viewer);
        }

        [Test]
        public void AnImageEffectScriptWithoutACameraRegistersNothing()
        {
            var bare = new GameObject("Bare");
            bare.AddComponent<OpaqueStageProbe>();
            GameObject viewer = Viewer();
            CameraProbe.RenderCameras();
            Assert.AreEqual(0, PictureProbe.seen.Count);
            Assert.IsFalse(FlareProbe.HasAfterOpaqueFilters(viewer.camera));
            Object.DestroyImmediate(viewer);
            Object.DestroyImmediate(bare);
        }
    }
}
