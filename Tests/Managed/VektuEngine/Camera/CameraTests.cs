using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // Notes the render messages of its camera; may move the camera in its pre-cull message.
    public class CameraMessageRecorder : MonoBehaviour
    {
        public static readonly List<string> calls = new List<string>();
        public static readonly List<Camera> currentInPreCull = new List<Camera>();
        public bool moveOnPreCull;
        public Vector3 moveTo;

        void OnPreCull()
        {
            calls.Add("OnPreCull");
            currentInPreCull.Add(Camera.current);
            if (moveOnPreCull)
                transform.position = moveTo;
        }

        void OnPreRender() { calls.Add("OnPreRender"); }
        void OnPostRender() { calls.Add("OnPostRender"); }
    }

    // The camera's script members on cameras made as scripts make them, in a fresh level on a
    // 64 x 64 headless device: the window is 64 pixels square.
    public class CameraTests
    {
        static readonly Color32 Black = new Color32(0, 0, 0, 255);
        static readonly Color32 White = new Color32(255, 255, 255, 255);
        static readonly Color32 Red = new Color32(255, 0, 0, 255);
        static readonly Color32 Blue = new Color32(0, 0, 255, 255);

        public CameraTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
            CameraMessageRecorder.calls.Clear();
            CameraMessageRecorder.currentInPreCull.Clear();
        }

        // At the position looking along +z, clearing to opaque black.
        static Camera NewCamera(string name, Vector3 position)
        {
            var made = new GameObject(name, typeof(Camera));
            made.transform.position = position;
            Camera camera = made.camera;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            return camera;
        }

        static Camera DestroyedCamera()
        {
            Camera camera = NewCamera("Gone", Vector3.zero);
            Object.DestroyImmediate(camera.gameObject);
            return camera;
        }

        static void Near(float expected, float actual, string what)
        {
            Assert.IsTrue(Mathf.Abs(expected - actual) <= 1e-4f, what + ": expected " + expected + " but was " + actual);
        }

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Assert.IsTrue((expected - actual).magnitude <= 1e-3f, what + ": expected " + expected + " but was " + actual);
        }

        static string[] Names(Camera[] cameras)
        {
            var names = new string[cameras.Length];
            for (int i = 0; i < cameras.Length; ++i)
                names[i] = cameras[i].name;
            return names;
        }

        struct PropertyCase
        {
            public string name;
            public Action<Camera> set;
            public Func<Camera, bool> check;
            public PropertyCase(string name, Action<Camera> set, Func<Camera, bool> check)
            {
                this.name = name;
                this.set = set;
                this.check = check;
            }
        }

        [Test]
        public void EveryPropertyReachesTheCamera()
        {
            var cases = new[] {
                new PropertyCase("fieldOfView", c => c.fieldOfView = 90,
                                 c => c.fieldOfView == 90 && Mathf.Abs(c.projectionMatrix[1, 1] - 1) < 1e-5f),
                new PropertyCase("nearClipPlane", c => c.nearClipPlane = 2, c => c.nearClipPlane == 2),
                new PropertyCase("farClipPlane", c => c.farClipPlane = 50, c => c.farClipPlane == 50),
                new PropertyCase("orthographic", c => { c.orthographic = true; c.orthographicSize = 4; },
                                 c => c.orthographic && c.orthographicSize == 4 &&
                                      Mathf.Abs(c.projectionMatrix[1, 1] - 0.25f) < 1e-5f),
                new PropertyCase("cullingMask", c => c.cullingMask = unchecked((int)0x80000001),
                                 c => c.cullingMask == unchecked((int)0x80000001)),
                new PropertyCase("backgroundColor", c => c.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 0.125f),
                                 c => c.backgroundColor == new Color(0.25f, 0.5f, 0.75f, 0.125f)),
                new PropertyCase("clearFlags", c => c.clearFlags = CameraClearFlags.Depth, c => c.clearFlags == CameraClearFlags.Depth),
                new PropertyCase("clearFlags stored unchecked", c => c.clearFlags = (CameraClearFlags)9, c => (int)c.clearFlags == 9),
                new PropertyCase("useOcclusionCulling", c => c.useOcclusionCulling = false, c => !c.useOcclusionCulling),
                new PropertyCase("layerCullSpherical", c => c.layerCullSpherical = true, c => c.layerCullSpherical),
                new PropertyCase("depthTextureMode", c => c.depthTextureMode = DepthTextureMode.Depth | DepthTextureMode.DepthNormals,
                                 c => c.depthTextureMode == (DepthTextureMode.Depth | DepthTextureMode.DepthNormals)),
                new PropertyCase("renderingPath", c => c.renderingPath = RenderingPath.Forward,
                                 c => c.renderingPath == RenderingPath.Forward && c.actualRenderingPath == RenderingPath.VertexLit),
                new PropertyCase("an unknown renderingPath is kept", c => c.renderingPath = (RenderingPath)7,
                                 c => (int)c.renderingPath == 7 && c.actualRenderingPath == RenderingPath.VertexLit),
                new PropertyCase("rect", c => c.rect = new Rect(0, 0, 0.5f, 0.25f),
                                 c => c.rect == new Rect(0, 0, 0.5f, 0.25f) && c.pixelRect == new Rect(0, 0, 32, 16) &&
                                      c.pixelWidth == 32 && c.pixelHeight == 16),
                new PropertyCase("pixelRect", c => c.pixelRect = new Rect(8, 8, 16, 33),
                                 c => c.rect == new Rect(0.125f, 0.125f, 0.25f, 33 / 64f) && c.pixelHeight == 33),
                new PropertyCase("fov", c => c.fov = 30, c => c.fieldOfView == 30 && c.fov == 30),
                new PropertyCase("near", c => c.near = 0.5f, c => c.nearClipPlane == 0.5f && c.near == 0.5f),
                new PropertyCase("far", c => c.far = 70, c => c.farClipPlane == 70 && c.far == 70),
                new PropertyCase("isOrthoGraphic", c => c.isOrthoGraphic = true, c => c.orthographic && c.isOrthoGraphic),
            };
            foreach (PropertyCase c in cases)
            {
                Camera camera = NewCamera(c.name, Vector3.zero);
                c.set(camera);
                Assert.IsTrue(c.check(camera), c.name);
                Object.DestroyImmediate(camera.gameObject);
            }
        }

        [Test]
        public void AllCamerasListsTheScreenCamerasByDepthThenTheTextureCameras()
        {
            Assert.AreEqual(0, Camera.allCameras.Length, "no camera: an empty array");
            Camera front = NewCamera("front", Vector3.zero);
            front.depth = 1;
            Camera back = NewCamera("back", Vector3.zero);
            back.depth = -1;
            Camera texture = NewCamera("texture", Vector3.zero);
            texture.depth = -5;
            RenderTexture target = CameraProbe.MakeRenderTexture(16, 16, false);
            texture.targetTexture = target;
            Assert.IsTrue(texture.targetTexture == target);
            Camera off = NewCamera("off", Vector3.zero);
            off.enabled = false;
            Assert.AreSequenceEqual(new[] { "back", "front", "texture" }, Names(Camera.allCameras));

            front.depth = -2;
            Assert.AreSequenceEqual(new[] { "front", "back", "texture" }, Names(Camera.allCameras), "depth re-sorts");
            texture.targetTexture = null;
            Assert.AreSequenceEqual(new[] { "texture", "front", "back" }, Names(Camera.allCameras), "back on the screen");
            Assert.IsFalse(ReferenceEquals(Camera.allCameras, Camera.allCameras), "a new array each time");

            texture.targetTexture = target;
            Object.DestroyImmediate(target);
            Assert.IsTrue(texture.targetTexture == null, "a destroyed target reads null");
        }

        [Test]
        public void AnAspectSetStaysUntilItIsReset()
        {
            Camera camera = NewCamera("Aspect", Vector3.zero);
            Assert.AreEqual(1f, camera.aspect, "the square window's");
            camera.rect = new Rect(0, 0, 0.5f, 1);
            Assert.AreEqual(0.5f, camera.aspect, "follows the pixel rectangle");
            camera.aspect = 2;
            camera.rect = new Rect(0, 0, 1, 0.5f);
            Assert.AreEqual(2f, camera.aspect, "explicit");
            Near(1 / (2 * (float)Math.Tan(Math.PI / 6)), camera.projectionMatrix[0, 0], "the projection follows it");
            camera.ResetAspect();
            Assert.AreEqual(2f, camera.aspect, "the pixel rectangle's now");
            camera.rect = new Rect(0, 0, 0.25f, 1);
            Assert.AreEqual(0.25f, camera.aspect, "and follows it again");
        }

        [Test]
        public void MatricesSetStayInForceUntilReset()
        {
            Camera camera = NewCamera("Matrices", new Vector3(1, 2, 3));
            Near(new Vector3(1, 2, 3), camera.cameraToWorldMatrix.MultiplyPoint(Vector3.zero), "cameraToWorld");
            Near(new Vector3(0, 0, -1), camera.worldToCameraMatrix.MultiplyPoint(new Vector3(1, 2, 4)),
                 "view space looks along -z");

            Matrix4x4 view = Matrix4x4.identity;
            view[0, 3] = 7;
            camera.worldToCameraMatrix = view;
            camera.transform.position = Vector3.zero;
            Assert.IsTrue(camera.worldToCameraMatrix == view, "kept through a move");
            camera.ResetWorldToCameraMatrix();
            Near(Vector3.zero, camera.cameraToWorldMatrix.MultiplyPoint(Vector3.zero), "from the transform again");

            Matrix4x4 projection = Matrix4x4.identity;
            projection[0, 0] = 3;
            camera.projectionMatrix = projection;
            camera.fieldOfView = 90;
            Assert.IsTrue(camera.projectionMatrix == projection, "kept through a change of view");
            camera.ResetProjectionMatrix();
            Near(1, camera.projectionMatrix[1, 1], "from the settings again");
        }

        [Test]
        public void PointsAndRaysConvertThroughThePixelRectangle()
        {
            Camera camera = NewCamera("Points", new Vector3(1, 2, -5));
            camera.fieldOfView = 90;
            camera.nearClipPlane = 0.5f;
            Near(new Vector3(32, 32, 10), camera.WorldToScreenPoint(new Vector3(1, 2, 5)), "WorldToScreenPoint");
            Near(new Vector3(0.5f, 0.5f, 10), camera.WorldToViewportPoint(new Vector3(1, 2, 5)), "WorldToViewportPoint");
            Near(new Vector3(1, 2, 5), camera.ViewportToWorldPoint(new Vector3(0.5f, 0.5f, 10)), "ViewportToWorldPoint");
            Near(new Vector3(11, 2, 5), camera.ScreenToWorldPoint(new Vector3(64, 32, 10)), "ScreenToWorldPoint");
            Near(new Vector3(0.25f, 0.75f, 3), camera.ScreenToViewportPoint(new Vector3(16, 48, 3)), "ScreenToViewportPoint");
            Near(new Vector3(16, 48, 3), camera.ViewportToScreenPoint(new Vector3(0.25f, 0.75f, 3)), "ViewportToScreenPoint");

            Ray centre = camera.ScreenPointToRay(new Vector3(32, 32, 500));
            Ray flat = camera.ScreenPointToRay(new Vector3(32, 32, 0));
            Near(flat.origin, centre.origin, "z plays no part: origin");
            Near(flat.direction, centre.direction, "z plays no part: direction");
            Near(new Vector3(1, 2, -4.5f), centre.origin, "from the near plane");
            Near(Vector3.forward, centre.direction, "through the centre");
            Ray edge = camera.ViewportPointToRay(new Vector3(1, 0.5f, 9));
            Near(new Vector3(1, 0, 1).normalized, edge.direction, "through the right edge");
        }

        struct MainCase
        {
            public string name;
            public Func<string> arrange;
            public MainCase(string name, Func<string> arrange)
            {
                this.name = name;
                this.arrange = arrange;
            }
        }

        static Camera Tagged(string name)
        {
            Camera camera = NewCamera(name, Vector3.zero);
            camera.gameObject.tag = "MainCamera";
            return camera;
        }

        [Test]
        public void MainIsTheFirstEnabledCameraOfTheTaggedGameObjectsLookedUpOnEveryRead()
        {
            var cases = new[] {
                new MainCase("none", () => null),
                new MainCase("an untagged camera", () => { NewCamera("plain", Vector3.zero); return null; }),
                new MainCase("tagged first wins", () => { Tagged("a"); Tagged("b"); return "a"; }),
                new MainCase("a disabled one is skipped", () => { Tagged("a").enabled = false; Tagged("b"); return "b"; }),
                new MainCase("the only one disabled", () => { Tagged("a").enabled = false; return null; }),
                new MainCase("a tagged object without a camera is skipped", () => {
                    new GameObject("empty").tag = "MainCamera";
                    Tagged("b");
                    return "b";
                }),
                new MainCase("reactivated goes behind", () => {
                    Camera a = Tagged("a");
                    Tagged("b");
                    a.gameObject.active = false;
                    a.gameObject.active = true;
                    return "b";
                }),
                new MainCase("retagged goes behind", () => {
                    Camera a = Tagged("a");
                    Tagged("b");
                    a.gameObject.tag = "Untagged";
                    a.gameObject.tag = "MainCamera";
                    return "b";
                }),
            };
            foreach (MainCase c in cases)
            {
                CameraProbe.NewLevel();
                string expected = c.arrange();
                Camera main = Camera.main;
                if (expected == null)
                    Assert.IsTrue(main == null, c.name + ": " + (main == null ? "" : main.name));
                else
                    Assert.AreEqual(expected, main == null ? null : main.name, c.name);
                Assert.IsTrue(Camera.mainCamera == main, c.name + ": the older name");
            }

            CameraProbe.NewLevel();
            Camera first = Tagged("first");
            Assert.IsTrue(Camera.main == first);
            Object.DestroyImmediate(first.gameObject);
            Assert.IsTrue(Camera.main == null, "nothing is cached");
        }

        [Test]
        public void CurrentIsTheCameraBeingRenderedAndSetupCurrentWithNullSelectsTheScreen()
        {
            Assert.IsTrue(Camera.current == null);
            Camera camera = NewCamera("Viewer", Vector3.zero);
            camera.gameObject.AddComponent<CameraMessageRecorder>();
            CameraProbe.RenderCameras();
            Assert.IsTrue(CameraMessageRecorder.currentInPreCull[0] == camera, "while it culls");
            Assert.IsTrue(Camera.current == camera, "the last camera rendered stays current");

            RenderTexture target = CameraProbe.MakeRenderTexture(32, 32, false);
            camera.targetTexture = target;
            Camera.SetupCurrent(camera);
            Assert.IsTrue(CameraProbe.ActiveRenderTexture() == target, "its target is made active");
            Camera.SetupCurrent(null);
            Assert.IsTrue(Camera.current == null, "no camera current");
            Assert.IsTrue(CameraProbe.ActiveRenderTexture() == null, "the screen is the target");
            Camera.SetupCurrent(camera);
            Camera.SetupCurrent(DestroyedCamera());
            Assert.IsTrue(Camera.current == null && CameraProbe.ActiveRenderTexture() == null, "a destroyed camera is none");
        }

        [Test]
        public void DoClearClearsTheCurrentTargetWithTheBackground()
        {
            Camera camera = NewCamera("Clearer", Vector3.zero);
            RenderTexture target = CameraProbe.MakeRenderTexture(16, 16, false);
            camera.targetTexture = target;
            camera.backgroundColor = Color.blue;
            Camera.SetupCurrent(camera);
            camera.DoClear();
            CameraProbe.Near(Blue, CameraProbe.ReadPixel(target, 8, 8), 1, "cleared");
        }

        [Test]
        public void LayerCullDistancesAreCopiedBothWaysAndMustBeThirtyTwoLong()
        {
            Camera camera = NewCamera("Layers", Vector3.zero);
            float[] distances = camera.layerCullDistances;
            Assert.AreEqual(32, distances.Length);
            Assert.IsTrue(Array.TrueForAll(distances, d => d == 0), "the far plane for every layer");
            Assert.IsFalse(ReferenceEquals(distances, camera.layerCullDistances), "a new array on every read");

            distances[3] = 40;
            Assert.AreEqual(0f, camera.layerCullDistances[3], "the read array is a copy");
            camera.layerCullDistances = distances;
            distances[3] = 50;
            Assert.AreEqual(40f, camera.layerCullDistances[3], "the written array is copied");

            Camera gone = DestroyedCamera();
            foreach (Camera target in new[] { camera, gone })
            {
                var tooShort = Assert.Throws<VektuException>(() => target.layerCullDistances = new float[31]);
                Assert.AreEqual(" Array needs to contain exactly 32 floats for layerCullDistances.", tooShort.Message);
                var none = Assert.Throws<NullReferenceException>(() => target.layerCullDistances = null);
                Assert.AreEqual("(null)", none.Message);
            }
            Assert.AreEqual(40f, camera.layerCullDistances[3], "the refused arrays changed nothing");
            var resolved = Assert.Throws<NullReferenceException>(() => gone.layerCullDistances = new float[32]);
            Assert.AreEqual("", resolved.Message, "a good array reaches the destroyed camera");
        }

        [Test]
        public void ADestroyedCameraRaisesTheNullObjectErrorExceptWhereNoCameraIsNeeded()
        {
            Camera gone = DestroyedCamera();
            var cases = new Action[] {
                () => { float f = gone.fieldOfView; },
                () => gone.depth = 2,
                () => { Rect r = gone.rect; },
                () => gone.ResetAspect(),
                () => gone.WorldToScreenPoint(Vector3.zero),
                () => gone.ScreenPointToRay(Vector3.zero),
                () => gone.Render(),
                () => gone.SetReplacementShader(null, "x"),
                () => gone.RenderToCubemap(CameraProbe.MakeCubemap(4)),
                () => gone.CopyFrom(NewCamera("source", Vector3.zero)),
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);

            CameraProbe.SetScreenSize(320, 480);
            Assert.AreEqual(320f, gone.GetScreenWidth());
            Assert.AreEqual(480f, gone.GetScreenHeight());
            Assert.IsTrue(gone.IsFiltered(null));
            Assert.IsTrue(gone.IsFiltered(new GameObject("any")));
        }

        [Test]
        public void RenderDrawsOnDemandIntoTheTargetTextureEvenWhenDisabled()
        {
            Camera camera = NewCamera("OnDemand", new Vector3(0, 0, -5));
            camera.backgroundColor = Color.blue;
            RenderTexture target = CameraProbe.MakeRenderTexture(64, 64, false);
            camera.targetTexture = target;
            camera.enabled = false;
            // Never vertex lit by name, but that is how it draws.
            camera.renderingPath = (RenderingPath)7;
            CameraProbe.Quad("red", Vector3.zero, Color.red);
            Color32 screen = CameraProbe.ReadPixel(null, 32, 32);
            camera.Render();
            CameraProbe.Near(Red, CameraProbe.ReadPixel(target, 32, 32), 1, "the quad");
            CameraProbe.Near(Blue, CameraProbe.ReadPixel(target, 2, 2), 1, "the background");
            CameraProbe.Near(screen, CameraProbe.ReadPixel(null, 32, 32), 0, "the screen untouched");
        }

        [Test]
        public void ACameraMovedInOnPreCullRendersFromTheNewPlace()
        {
            Camera camera = NewCamera("Mover", new Vector3(0, 0, -5));
            var mover = camera.gameObject.AddComponent<CameraMessageRecorder>();
            mover.moveOnPreCull = true;
            mover.moveTo = new Vector3(20, 0, -5);
            CameraProbe.Quad("far red", new Vector3(20, 0, 0), Color.red);
            CameraProbe.RenderCameras();
            CameraProbe.Near(Red, CameraProbe.ReadPixel(null, 32, 32), 1, "seen from where it moved to");
        }

        [Test]
        public void RenderPutsTheCurrentCameraBackAndRenderDontRestoreLeavesItsOwn()
        {
            Camera first = NewCamera("first", Vector3.zero);
            Camera second = NewCamera("second", Vector3.zero);
            Camera.SetupCurrent(first);
            second.Render();
            Assert.IsTrue(Camera.current == first, "put back");
            second.RenderDontRestore();
            Assert.IsTrue(Camera.current == second, "left as the render made it");
        }

        [Test]
        public void AReplacementShaderReachesTheCameraAndAGivenOneRendersWithoutTheRenderMessages()
        {
            Camera camera = NewCamera("Replaced", Vector3.zero);
            camera.gameObject.AddComponent<CameraMessageRecorder>();
            Shader shader = CameraProbe.MakeShader("Shader \"Test/Replacement\" { SubShader { Pass { Color (0, 1, 0, 1) } } }");

            camera.SetReplacementShader(shader, "RenderType");
            Assert.IsTrue(CameraProbe.ReplacementShaderOf(camera) == shader);
            Assert.AreEqual("RenderType", CameraProbe.ReplacementTagOf(camera));
            camera.SetReplacementShader(null, "Other");
            Assert.IsTrue(CameraProbe.ReplacementShaderOf(camera) == null, "a null shader clears it");
            Assert.AreEqual("Other", CameraProbe.ReplacementTagOf(camera), "and the tag is stored");
            camera.SetReplacementShader(shader, "RenderType");
            camera.ResetReplacementShader();
            Assert.IsTrue(CameraProbe.ReplacementShaderOf(camera) == null);
            Assert.AreEqual("", CameraProbe.ReplacementTagOf(camera));

            Shader gone = CameraProbe.MakeShader("Shader \"Test/Gone\" { SubShader { Pass { } } }");
            Object.DestroyImmediate(gone);
            var renders = new KeyValuePair<string, Action>[] {
                new KeyValuePair<string, Action>("Render", () => camera.Render()),
                new KeyValuePair<string, Action>("RenderWithShader(null)", () => camera.RenderWithShader(null, "RenderType")),
                new KeyValuePair<string, Action>("RenderWithShader(destroyed)", () => camera.RenderWithShader(gone, "RenderType")),
                new KeyValuePair<string, Action>("Render with its own replacement", () => {
                    camera.SetReplacementShader(shader, "RenderType");
                    camera.Render();
                    camera.ResetReplacementShader();
                }),
            };
            foreach (KeyValuePair<string, Action> render in renders)
            {
                CameraMessageRecorder.calls.Clear();
                render.Value();
                Assert.AreSequenceEqual(new[] { "OnPreCull", "OnPreRender", "OnPostRender" }, CameraMessageRecorder.calls, render.Key);
            }
            CameraMessageRecorder.calls.Clear();
            camera.RenderWithShader(shader, "RenderType");
            Assert.AreSequenceEqual(new[] { "OnPreCull" }, CameraMessageRecorder.calls, "a given shader");
        }

        [Test]
        public void HdrReadsTrueOnlyWhileTheDeviceCanUseIt()
        {
            Camera camera = NewCamera("Bright", Vector3.zero);
            camera.hdr = true;
            Assert.IsFalse(camera.hdr, "before any render");
            camera.Render();
            Assert.IsFalse(camera.hdr, "this device has no high dynamic range buffers");
        }

        [Test]
        public void VelocityIsMeasuredBetweenRenders()
        {
            Camera camera = NewCamera("Moving", Vector3.zero);
            camera.Render();
            Assert.AreEqual(Vector3.zero, camera.velocity);
            camera.transform.position = new Vector3(2, 0, 0);
            camera.Render();
            Near(Vector3.right, camera.velocity.normalized, "along the move");
        }

        [Test]
        public void RenderToCubemapRefusesMissingAndFlatTargetsAndFillsTheFacesOfItsMask()
        {
            Camera camera = NewCamera("Cube", Vector3.zero);
            Camera gone = DestroyedCamera();
            foreach (Camera target in new[] { camera, gone })
            {
                bool rendered = true;
                string log = CameraProbe.Console(() => rendered = target.RenderToCubemap((Cubemap)null));
                Assert.IsFalse(rendered);
                Assert.IsTrue(log.Contains("Cubemap must not be null"), log);
                log = CameraProbe.Console(() => rendered = target.RenderToCubemap((RenderTexture)null, 1));
                Assert.IsFalse(rendered);
                Assert.IsTrue(log.Contains("Cubemap must not be null"), log);
            }
            bool flat = true;
            string flatLog = CameraProbe.Console(() => flat = camera.RenderToCubemap(CameraProbe.MakeRenderTexture(16, 16, false)));
            Assert.IsFalse(flat);
            Assert.IsTrue(flatLog.Contains("Render texture must be a cubemap"), flatLog);
            Assert.IsFalse(camera.RenderToCubemap(CameraProbe.MakeRenderTexture(16, 16, true)),
                           "this device cannot render into cube map textures");

            Cubemap one = CameraProbe.MakeCubemap(8);
            Assert.IsTrue(camera.RenderToCubemap(one, 1));
            CameraProbe.Near(Black, CameraProbe.CubemapPixel(one, 0, 4, 4), 0, "face 0 rendered");
            for (int face = 1; face < 6; ++face)
                CameraProbe.Near(White, CameraProbe.CubemapPixel(one, face, 4, 4), 0, "face " + face + " left");
            Cubemap all = CameraProbe.MakeCubemap(8);
            Assert.IsTrue(camera.RenderToCubemap(all));
            for (int face = 0; face < 6; ++face)
                CameraProbe.Near(Black, CameraProbe.CubemapPixel(all, face, 4, 4), 0, "every face by default: " + face);
        }

        [Test]
        public void CopyFromTakesTheOtherCamerasViewAndRefusesNull()
        {
            Camera camera = NewCamera("Copy", Vector3.zero);
            string log = CameraProbe.Console(() => camera.CopyFrom(null));
            Assert.IsTrue(log.Contains("Camera to copy from must not be null"), log);
            Assert.AreEqual(60f, camera.fieldOfView, "unchanged");
            log = CameraProbe.Console(() => DestroyedCamera().CopyFrom(null));
            Assert.IsTrue(log.Contains("Camera to copy from must not be null"), "before this camera is resolved: " + log);

            Camera source = NewCamera("Source", new Vector3(4, 5, 6));
            source.fieldOfView = 35;
            source.depth = 3;
            source.backgroundColor = Color.red;
            camera.CopyFrom(source);
            Assert.AreEqual(35f, camera.fieldOfView);
            Assert.AreEqual(3f, camera.depth);
            Assert.IsTrue(camera.backgroundColor == Color.red);
            Near(new Vector3(4, 5, 6), camera.transform.position, "the transform");
        }

        [Test]
        public void ValuesAndEnumerationsCrossWithTheNativeLayout()
        {
            Assert.AreEqual(12, Marshal.SizeOf(typeof(Vector3)));
            Assert.AreEqual(16, Marshal.SizeOf(typeof(Color)));
            Assert.AreEqual(16, Marshal.SizeOf(typeof(Rect)));
            Assert.AreEqual(64, Marshal.SizeOf(typeof(Matrix4x4)));
            Assert.AreEqual(24, Marshal.SizeOf(typeof(Ray)));
            Assert.AreEqual(12, (int)Marshal.OffsetOf(typeof(Ray), "m_Direction"));
            foreach (Type type in new[] { typeof(CameraClearFlags), typeof(RenderingPath), typeof(DepthTextureMode),
                                          typeof(LightType), typeof(LightShadows), typeof(LightRenderMode), typeof(FogMode) })
                Assert.AreEqual(typeof(int), Enum.GetUnderlyingType(type), type.Name);
        }
    }
}
