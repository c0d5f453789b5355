using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // Graphics' mesh draws: queued for the cameras of the frame, each rendering into a small
    // render texture of its own, and drawn at once with the last Material.SetPass.
    public partial class GraphicsTests
    {
        const string kUnlitRed = "Shader \"Test/MeshRed\" { SubShader { Pass { Cull Off Lighting Off Color (1, 0, 0, 1) } } }";
        const string kColourProperty = "Shader \"Test/MeshColour\" { Properties { _Color (\"Colour\", Color) = (1, 0, 0, 1) } SubShader { Pass { Cull Off Lighting Off Color [_Color] } } }";
        const string kLitWhite = "Shader \"Test/MeshLit\" { SubShader { Pass { Cull Off Material { Diffuse (1, 1, 1, 1) } Lighting On } } }";

        // A 2 x 2 quad about the origin in the xy plane facing -z: sub-mesh 0 its left half,
        // sub-mesh 1 its right half.
        static Mesh TwoHalves(string name)
        {
            var mesh = new Mesh();
            mesh.name = name;
            mesh.vertices = new[] {
                new Vector3(-1, -1, 0), new Vector3(0, -1, 0), new Vector3(1, -1, 0),
                new Vector3(-1, 1, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0),
            };
            var towardsTheViewer = new Vector3(0, 0, -1);
            mesh.normals = new[] { towardsTheViewer, towardsTheViewer, towardsTheViewer, towardsTheViewer, towardsTheViewer, towardsTheViewer };
            mesh.subMeshCount = 2;
            mesh.SetTriangles(new[] { 0, 3, 1, 1, 3, 4 }, 0);
            mesh.SetTriangles(new[] { 1, 4, 2, 2, 4, 5 }, 1);
            return mesh;
        }

        static Material MeshMaterial(string name, string shaderText)
        {
            var material = new Material(shaderText);
            material.name = name;
            return material;
        }

        // At (0, 0, -2) looking along +z into a 16 x 16 render texture of its own, cleared black:
        // the quad's left half covers the target's columns 1-7.
        static Camera Viewer(string name)
        {
            Camera camera = new GameObject(name, typeof(Camera)).camera;
            camera.transform.position = new Vector3(0, 0, -2);
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = new RenderTexture(16, 16, 16);
            return camera;
        }

        // Inside the quad's left half (sub-mesh 0) in what the camera rendered last.
        static Color32 Seen(Camera camera)
        {
            return GLProbe.ReadPixel(camera.targetTexture, 4, 8);
        }

        [Test]
        public void TheMeshDrawRecordsHaveTheEnginesFigures()
        {
            // Four 8-byte references where the engine's 32-bit layout had 4-byte ones. The
            // internal calls read the records in place, in the runtime's layout; Marshal's is
            // the same only while the references marshal as pointers.
            Type engine = typeof(VektuEngine.Graphics);
            var cases = new[] {
                new { name = "VektuEngine.Internal_DrawMeshTRArguments",
                      fields = new[] { "properties", "material", "mesh", "camera", "layer", "submeshIndex", "rotation", "position" },
                      figures = new[] { 72, 0, 8, 16, 24, 32, 36, 40, 56 } },
                new { name = "VektuEngine.Internal_DrawMeshMatrixArguments",
                      fields = new[] { "properties", "material", "mesh", "camera", "layer", "submeshIndex", "matrix" },
                      figures = new[] { 104, 0, 8, 16, 24, 32, 36, 40 } },
            };
            foreach (var c in cases)
            {
                Type record = engine.Assembly.GetType(c.name);
                Assert.IsNotNull(record, c.name);
                Assert.AreSequenceEqual(c.figures, MeshDrawProbe.ManagedRecordFigures(record, c.fields), c.name + " in place");
                Assert.AreEqual(c.figures[0], Marshal.SizeOf(record), c.name + " marshalled");
                for (int i = 0; i < c.fields.Length; ++i)
                    Assert.AreEqual(c.figures[i + 1], (int)Marshal.OffsetOf(record, c.fields[i]), c.name + "." + c.fields[i] + " marshalled");
            }
        }

        [Test]
        public void EveryQueuedFormCarriesItsArgumentsAndDefaults()
        {
            Mesh mesh = TwoHalves("Halves");
            Material material = MeshMaterial("Red", kUnlitRed);
            Camera camera = Viewer("Viewer");
            var block = new MaterialPropertyBlock();
            block.AddColor("_Color", Color.green);
            block.AddFloat("_Other", 1);
            var position = new Vector3(1, 2, 3);
            Quaternion rotation = Quaternion.Euler(0, 90, 0);
            Matrix4x4 matrix = Matrix4x4.TRS(position, rotation, Vector3.one);
            const string kDefaults = "Halves Red layer 4 submesh 0 cast receive properties 0 at (1, 2, 3)";
            const string kOwn = "Halves Red layer 4 submesh 1 - receive properties 2 at (1, 2, 3)";
            var cases = new[] {
                new { name = "position, every camera", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, position, rotation, material, 4)), camera = (Camera)null, queued = kDefaults },
                new { name = "position, one camera", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, position, rotation, material, 4, camera)), camera = camera, queued = kDefaults },
                new { name = "position, a sub-mesh", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, position, rotation, material, 4, camera, 1)), camera = camera, queued = kDefaults.Replace("submesh 0", "submesh 1") },
                new { name = "position, a block", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, position, rotation, material, 4, null, 1, block)), camera = (Camera)null, queued = kOwn.Replace("-", "cast") },
                new { name = "position, shadow flags", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, position, rotation, material, 4, camera, 1, block, false, true)), camera = camera, queued = kOwn },
                new { name = "matrix, every camera", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, matrix, material, 4)), camera = (Camera)null, queued = kDefaults },
                new { name = "matrix, one camera", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, matrix, material, 4, camera)), camera = camera, queued = kDefaults },
                new { name = "matrix, a sub-mesh", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, matrix, material, 4, camera, 1)), camera = camera, queued = kDefaults.Replace("submesh 0", "submesh 1") },
                new { name = "matrix, a block", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, matrix, material, 4, null, 1, block)), camera = (Camera)null, queued = kOwn.Replace("-", "cast") },
                new { name = "matrix, shadow flags", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, matrix, material, 4, camera, 1, block, true, false)), camera = camera, queued = kOwn.Replace("- receive", "cast -") },
                new { name = "nothing to draw with", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(null, position, rotation, null, 4, null, 1, null, false, false)), camera = (Camera)null, queued = "none none layer 4 submesh 1 - - properties 0 at (1, 2, 3)" },
                new { name = "layer 32", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, matrix, material, 32)), camera = (Camera)null, queued = kDefaults.Replace("layer 4", "layer 0") },
                new { name = "a negative layer", draw = (Action)(() => VektuEngine.Graphics.DrawMesh(mesh, position, rotation, material, -3)), camera = (Camera)null, queued = kDefaults.Replace("layer 4", "layer 0") },
            };
            foreach (var c in cases)
            {
                string console = Console(c.draw);
                Assert.AreEqual("", console, c.name);
                Assert.AreEqual(c.queued, MeshDrawProbe.QueuedDraws(c.camera), c.name);
                Assert.AreEqual("", MeshDrawProbe.QueuedDraws(c.camera == null ? camera : null), c.name + ": nowhere else");
                MeshDrawProbe.RenderFrame();
                MeshDrawProbe.EndFrame();
                Assert.AreEqual("", MeshDrawProbe.QueuedDraws(c.camera), c.name + ": gone after the frame");
            }
        }

        [Test]
        public void AQueuedDrawIsDrawnByItsCameraOrByEveryCameraForOneFrame()
        {
            Mesh mesh = TwoHalves("Halves");
            Material red = MeshMaterial("Red", kUnlitRed);
            Camera first = Viewer("First");
            Camera second = Viewer("Second");
            Camera gone = Viewer("Gone");
            Object.DestroyImmediate(gone.gameObject);
            var cases = new[] {
                new { name = "every camera", camera = (Camera)null, first = kRed, second = kRed },
                new { name = "the first camera", camera = first, first = kRed, second = kBlack },
                new { name = "the second camera", camera = second, first = kBlack, second = kRed },
                new { name = "a destroyed camera", camera = gone, first = kRed, second = kRed },
            };
            foreach (var c in cases)
            {
                VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, red, 0, c.camera);
                MeshDrawProbe.RenderFrame();
                GLProbe.Near(c.first, Seen(first), 2, c.name + ": the first camera's view");
                GLProbe.Near(c.second, Seen(second), 2, c.name + ": the second camera's view");
                MeshDrawProbe.EndFrame();
                MeshDrawProbe.RenderFrame();
                GLProbe.Near(kBlack, Seen(first), 2, c.name + ": gone from the first camera's next frame");
                GLProbe.Near(kBlack, Seen(second), 2, c.name + ": gone from the second camera's next frame");

                VektuEngine.Graphics.DrawMesh(mesh, Matrix4x4.identity, red, 0, c.camera);
                MeshDrawProbe.RenderFrame();
                GLProbe.Near(c.first, Seen(first), 2, c.name + ": the matrix form, first camera");
                GLProbe.Near(c.second, Seen(second), 2, c.name + ": the matrix form, second camera");
                MeshDrawProbe.EndFrame();
            }
        }

        [Test]
        public void QueuedDrawsAreCulledByLayerAndOutOfRangeLayersAreLayerZero()
        {
            Mesh mesh = TwoHalves("Halves");
            Material red = MeshMaterial("Red", kUnlitRed);
            Camera layerZero = Viewer("Layer 0");
            layerZero.cullingMask = 1 << 0;
            Camera layerFive = Viewer("Layer 5");
            layerFive.cullingMask = 1 << 5;
            var cases = new[] {
                new { layer = 0, zero = kRed, five = kBlack },
                new { layer = 5, zero = kBlack, five = kRed },
                new { layer = 31, zero = kBlack, five = kBlack },
                new { layer = 32, zero = kRed, five = kBlack },
                new { layer = 37, zero = kRed, five = kBlack },
                new { layer = -1, zero = kRed, five = kBlack },
                new { layer = -27, zero = kRed, five = kBlack },
            };
            foreach (var c in cases)
            {
                VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, red, c.layer);
                MeshDrawProbe.RenderFrame();
                MeshDrawProbe.EndFrame();
                GLProbe.Near(c.zero, Seen(layerZero), 2, "layer " + c.layer + " seen by a layer 0 camera");
                GLProbe.Near(c.five, Seen(layerFive), 2, "layer " + c.layer + " seen by a layer 5 camera");
            }
        }

        [Test]
        public void AQueuedDrawIsLitAsARendererIs()
        {
            Mesh mesh = TwoHalves("Halves");
            Material lit = MeshMaterial("Lit", kLitWhite);
            Camera camera = Viewer("Viewer");
            RenderSettings.ambientLight = Color.black;
            Light sun = new GameObject("Sun", typeof(Light)).light;
            sun.type = LightType.Directional;
            sun.color = new Color(1, 0.5f, 0, 1);

            var renderer = new GameObject("Renderer", typeof(MeshFilter), typeof(MeshRenderer));
            ((MeshFilter)renderer.GetComponent(typeof(MeshFilter))).sharedMesh = mesh;
            renderer.renderer.sharedMaterial = lit;
            MeshDrawProbe.RenderFrame();
            Color32 byTheRenderer = Seen(camera);
            Assert.IsTrue(byTheRenderer.r > 100 && byTheRenderer.g > 30 && byTheRenderer.b < 5, "the renderer is lit: " + byTheRenderer);
            Object.DestroyImmediate(renderer);

            VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, lit, 0);
            MeshDrawProbe.RenderFrame();
            MeshDrawProbe.EndFrame();
            GLProbe.Near(byTheRenderer, Seen(camera), 2, "the queued draw");

            sun.enabled = false;
            VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, lit, 0);
            MeshDrawProbe.RenderFrame();
            MeshDrawProbe.EndFrame();
            GLProbe.Near(kBlack, Seen(camera), 2, "without the light");
        }

        [Test]
        public void AQueuedDrawKeepsACopyOfItsPropertyBlock()
        {
            Mesh mesh = TwoHalves("Halves");
            Material material = MeshMaterial("Colour", kColourProperty);
            Camera camera = Viewer("Viewer");
            var block = new MaterialPropertyBlock();
            block.AddColor("_Color", Color.green);
            block.AddFloat("_Other", 1);

            VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 0, null, 0, block);
            VektuEngine.Graphics.DrawMesh(mesh, Matrix4x4.identity, material, 0, camera, 0, block);
            block.Clear();
            block.AddColor("_Color", Color.blue);
            AssertContains(MeshDrawProbe.QueuedDraws(null), "properties 2", "the block as it was, for every camera");
            AssertContains(MeshDrawProbe.QueuedDraws(camera), "properties 2", "the block as it was, for the camera");

            VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 0, null, 0, block);
            AssertContains(MeshDrawProbe.QueuedDraws(null), "properties 2 at (0, 0, 0); Halves Colour layer 0 submesh 0 cast receive properties 1", "a later draw takes the later values");

            // The script's block goes with its finalizer; the copies stay.
            block = null;
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.AreEqual("", Console(MeshDrawProbe.RenderFrame));
            MeshDrawProbe.EndFrame();
        }

        [Test]
        public void AQueuedDrawsPropertyBlockColoursItAndLeavesTheMaterialAlone()
        {
            Mesh mesh = TwoHalves("Halves");
            Material material = MeshMaterial("Colour", kColourProperty);
            Camera camera = Viewer("Viewer");
            var block = new MaterialPropertyBlock();
            block.AddColor("_Color", Color.green);

            VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 0, null, 0, block);
            MeshDrawProbe.RenderFrame();
            MeshDrawProbe.EndFrame();
            GLProbe.Near(kGreen, Seen(camera), 2, "the block's colour");
            Assert.AreEqual(Color.red, material.GetColor("_Color"), "the material's own colour");

            VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 0);
            MeshDrawProbe.RenderFrame();
            MeshDrawProbe.EndFrame();
            GLProbe.Near(kRed, Seen(camera), 2, "a later draw without a block");
        }

        static void AssertContains(string text, string part, string what)
        {
            Assert.IsTrue(text.Contains(part), what + ": " + text);
        }

        [Test]
        public void AMeshDestroyedWhileQueuedDrawsNothing()
        {
            Mesh mesh = TwoHalves("Halves");
            Camera camera = Viewer("Viewer");
            VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, MeshMaterial("Red", kUnlitRed), 0, camera);
            VektuEngine.Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, MeshMaterial("Red", kUnlitRed), 0);
            Object.DestroyImmediate(mesh);
            string console = Console(MeshDrawProbe.RenderFrame);
            MeshDrawProbe.EndFrame();
            Assert.AreEqual("", console);
            GLProbe.Near(kBlack, Seen(camera), 2, "nothing drawn");
        }

        // Immediate draws onto the screen cleared black, with clip space as the world.
        static void BeginImmediateFrame()
        {
            GL.LoadProjectionMatrix(Matrix4x4.identity);
            GL.LoadIdentity();
            GL.Clear(true, true, Color.black);
        }

        static Color32 ScreenPixel(int x, int y)
        {
            return GLProbe.ReadPixel(null, x, y);
        }

        // Position and rotation of the immediate draws: turned half round about z, so that
        // sub-mesh 1 shows on the left, and raised by a quarter of the screen.
        static readonly Vector3 kRaised = new Vector3(0, 0.5f, 0);
        static readonly Quaternion kHalfTurn = Quaternion.Euler(0, 0, 180);

        static Action<Mesh>[] ImmediateForms(int index, out string[] names)
        {
            Matrix4x4 matrix = Matrix4x4.TRS(kRaised, kHalfTurn, Vector3.one);
            if (index == -1)
            {
                names = new[] { "DrawMesh(position, rotation)", "DrawMesh(matrix)", "DrawMeshNow(position, rotation)", "DrawMeshNow(matrix)" };
                return new Action<Mesh>[] {
                    m => VektuEngine.Graphics.DrawMesh(m, kRaised, kHalfTurn),
                    m => VektuEngine.Graphics.DrawMesh(m, matrix),
                    m => VektuEngine.Graphics.DrawMeshNow(m, kRaised, kHalfTurn),
                    m => VektuEngine.Graphics.DrawMeshNow(m, matrix),
                };
            }
            names = new[] { "DrawMesh(position, rotation, " + index + ")", "DrawMesh(matrix, " + index + ")",
                            "DrawMeshNow(position, rotation, " + index + ")", "DrawMeshNow(matrix, " + index + ")" };
            return new Action<Mesh>[] {
                m => VektuEngine.Graphics.DrawMesh(m, kRaised, kHalfTurn, index),
                m => VektuEngine.Graphics.DrawMesh(m, matrix, index),
                m => VektuEngine.Graphics.DrawMeshNow(m, kRaised, kHalfTurn, index),
                m => VektuEngine.Graphics.DrawMeshNow(m, matrix, index),
            };
        }

        [Test]
        public void ImmediateDrawsDrawEverySubMeshOrTheOneGivenAtOnce()
        {
            Mesh mesh = TwoHalves("Halves");
            Material red = MeshMaterial("Red", kUnlitRed);
            var cases = new[] {
                new { index = -1, left = kRed, right = kRed },
                new { index = 1, left = kRed, right = kBlack },
                new { index = 0, left = kBlack, right = kRed },
            };
            GL.PushMatrix();
            try
            {
                foreach (var c in cases)
                {
                    string[] names;
                    Action<Mesh>[] forms = ImmediateForms(c.index, out names);
                    for (int i = 0; i < forms.Length; ++i)
                    {
                        BeginImmediateFrame();
                        Assert.IsTrue(red.SetPass(0));
                        Assert.AreEqual("", Console(() => forms[i](mesh)), names[i]);
                        GLProbe.Near(c.left, ScreenPixel(16, 48), 2, names[i] + ": the upper left");
                        GLProbe.Near(c.right, ScreenPixel(48, 48), 2, names[i] + ": the upper right");
                        GLProbe.Near(kBlack, ScreenPixel(32, 4), 2, names[i] + ": below the raised quad");
                    }
                }
            }
            finally
            {
                GL.PopMatrix();
            }
        }

        [Test]
        public void ImmediateDrawsNeedAPassBeforeTheyLookAtTheMesh()
        {
            Mesh mesh = TwoHalves("Halves");
            Mesh destroyed = TwoHalves("Destroyed");
            Object.DestroyImmediate(destroyed);
            Material passMaterial = MeshMaterial("Pass", kUnlitRed);
            string[] names;
            Action<Mesh>[] forms = ImmediateForms(-1, out names);
            GL.PushMatrix();
            try
            {
                for (int i = 0; i < forms.Length; ++i)
                {
                    BeginImmediateFrame();
                    MaterialProbe.ForgetCurrentPass();
                    foreach (Mesh given in new[] { mesh, null })
                    {
                        string console = Console(() => forms[i](given));
                        Assert.IsTrue(console.Contains("DrawMesh requires material.SetPass before!"), names[i] + ": " + console);
                    }
                    GLProbe.Near(kBlack, ScreenPixel(48, 48), 2, names[i] + ": nothing drawn without a pass");

                    Assert.IsTrue(passMaterial.SetPass(0));
                    Assert.Throws<NullReferenceException>(() => forms[i](null), names[i] + " with a null mesh");
                    Assert.Throws<NullReferenceException>(() => forms[i](destroyed), names[i] + " with a destroyed mesh");

                    Object.DestroyImmediate(passMaterial.shader);
                    string afterTheShader = Console(() => forms[i](mesh));
                    Assert.IsTrue(afterTheShader.Contains("DrawMesh requires material.SetPass before!"), names[i] + " once the pass's shader is gone: " + afterTheShader);
                    GLProbe.Near(kBlack, ScreenPixel(48, 48), 2, names[i] + ": nothing drawn once the shader is gone");
                    passMaterial = MeshMaterial("Pass", kUnlitRed);
                }
            }
            finally
            {
                GL.PopMatrix();
            }
        }
    }
}
