using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // The projector's script members on projectors made as scripts make them, in a fresh level.
    public class ProjectorTests
    {
        public ProjectorTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        static Material Tinted(Color color)
        {
            return CameraProbe.MakeMaterial(ref color);
        }

        static Projector NewProjector(string name)
        {
            return new GameObject(name, typeof(Projector)).GetComponent<Projector>();
        }

        struct PropertyCase
        {
            public string name;
            public Action<Projector> set;
            public Func<Projector, bool> check;
            public PropertyCase(string name, Action<Projector> set, Func<Projector, bool> check)
            {
                this.name = name;
                this.set = set;
                this.check = check;
            }
        }

        [Test]
        public void EveryPropertyStoresItsValueUnchecked()
        {
            var cases = new[] {
                new PropertyCase("nearClipPlane", p => p.nearClipPlane = 0.5f, p => p.nearClipPlane == 0.5f),
                new PropertyCase("nearClipPlane 0", p => p.nearClipPlane = 0, p => p.nearClipPlane == 0),
                new PropertyCase("farClipPlane before the near plane", p => p.farClipPlane = 0.05f,
                                 p => p.farClipPlane == 0.05f),
                new PropertyCase("fieldOfView 0", p => p.fieldOfView = 0, p => p.fieldOfView == 0),
                new PropertyCase("fieldOfView", p => p.fieldOfView = 45, p => p.fieldOfView == 45),
                new PropertyCase("aspectRatio 0", p => p.aspectRatio = 0, p => p.aspectRatio == 0),
                new PropertyCase("orthographic", p => p.orthographic = true, p => p.orthographic),
                new PropertyCase("isOrthoGraphic", p => p.isOrthoGraphic = true, p => p.orthographic),
                new PropertyCase("isOrthoGraphic reads orthographic", p => { p.orthographic = true; p.isOrthoGraphic = false; },
                                 p => !p.orthographic && !p.isOrthoGraphic),
                new PropertyCase("orthographicSize", p => p.orthographicSize = 3, p => p.orthographicSize == 3),
                new PropertyCase("orthoGraphicSize", p => p.orthoGraphicSize = -2, p => p.orthographicSize == -2),
                new PropertyCase("ignoreLayers", p => p.ignoreLayers = -1, p => p.ignoreLayers == -1),
                new PropertyCase("material", p => p.material = Tinted(Color.red),
                                 p => p.material != null),
            };
            foreach (PropertyCase c in cases)
            {
                Projector projector = NewProjector(c.name);
                c.set(projector);
                Assert.IsTrue(c.check(projector), c.name);
                Object.DestroyImmediate(projector.gameObject);
            }
        }

        [Test]
        public void ANewProjectorHasTheDefaultFrustum()
        {
            Projector projector = NewProjector("fresh");
            Assert.AreEqual(0.1f, projector.nearClipPlane);
            Assert.AreEqual(100f, projector.farClipPlane);
            Assert.AreEqual(60f, projector.fieldOfView);
            Assert.AreEqual(1f, projector.aspectRatio);
            Assert.IsFalse(projector.orthographic);
            Assert.AreEqual(10f, projector.orthographicSize);
            Assert.AreEqual(0, projector.ignoreLayers);
            Assert.IsTrue(projector.material == null);
            Object.DestroyImmediate(projector.gameObject);
        }

        [Test]
        public void AMaterialThatWasDestroyedOrClearedReadsBackAsNull()
        {
            Projector projector = NewProjector("projector");
            Material material = Tinted(Color.green);
            projector.material = material;
            Assert.IsTrue(projector.material == material);
            Object.DestroyImmediate(material);
            Assert.IsTrue(projector.material == null, "destroyed");
            projector.material = Tinted(Color.green);
            projector.material = null;
            Assert.IsTrue(projector.material == null, "cleared");
            Object.DestroyImmediate(projector.gameObject);
        }

        [Test]
        public void TheProjectionShowsAtTheNextFrameAndIgnoredLayersStayUntouched()
        {
            var viewer = new GameObject("Viewer", typeof(Camera));
            viewer.transform.position = new Vector3(0, 0, -5);
            viewer.camera.backgroundColor = Color.black;
            viewer.camera.clearFlags = CameraClearFlags.SolidColor;
            GameObject plane = CameraProbe.Quad("plane", new Vector3(0, 0, 0), new Color(0.25f, 0, 0, 1));
            Projector projector = NewProjector("projector");
            projector.transform.position = new Vector3(0, 0, -3);
            projector.material = Tinted(new Color(0, 1, 0, 1));
            CameraProbe.RenderCameras();
            // The projector's unblended pass covers the quad where it draws.
            CameraProbe.Near(new Color32(0, 255, 0, 255), CameraProbe.ReadPixel(null, 32, 32), 3,
                             "projected");

            projector.ignoreLayers = 1 << plane.layer;
            CameraProbe.RenderCameras();
            CameraProbe.Near(new Color32(64, 0, 0, 255), CameraProbe.ReadPixel(null, 32, 32), 3,
                             "on an ignored layer");
            projector.ignoreLayers = 0;
            projector.material = null;
            CameraProbe.RenderCameras();
            CameraProbe.Near(new Color32(64, 0, 0, 255), CameraProbe.ReadPixel(null, 32, 32), 3,
                             "without a material");
            Object.DestroyImmediate(viewer);
            Object.DestroyImmediate(plane);
            Object.DestroyImmediate(projector.gameObject);
        }

        [Test]
        public void EveryMemberOfADestroyedProjectorRaisesANullReference()
        {
            Projector projector = NewProjector("gone");
            Object.DestroyImmediate(projector);
            var cases = new Action[] {
                () => { float v = projector.nearClipPlane; }, () => projector.nearClipPlane = 1,
                () => { float v = projector.farClipPlane; }, () => projector.farClipPlane = 1,
                () => { float v = projector.fieldOfView; }, () => projector.fieldOfView = 1,
                () => { float v = projector.aspectRatio; }, () => projector.aspectRatio = 1,
                () => { bool v = projector.orthographic; }, () => projector.orthographic = true,
                () => { float v = projector.orthographicSize; }, () => projector.orthographicSize = 1,
                () => { int v = projector.ignoreLayers; }, () => projector.ignoreLayers = 1,
                () => { Material v = projector.material; }, () => projector.material = null,
                () => projector.isOrthoGraphic = true, () => { float v = projector.orthoGraphicSize; },
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);
        }
    }
}
