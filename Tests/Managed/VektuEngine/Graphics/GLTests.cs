using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Graphics
{
    // GL's immediate mode drawn on the 64 x 64 headless screen in pixel space, and its matrices,
    // viewport and clearing read back from the device.
    public class GLTests
    {
        const string kVertexColour = "Shader \"Test/VertexColour\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off Lighting Off } } }";
        // Unit 0 and then unit 1 sample the main texture; what shows is unit 1's sample.
        const string kSecondUnit = "Shader \"Test/SecondUnit\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { Cull Off ZTest Always ZWrite Off Lighting Off SetTexture [_MainTex] { combine texture } SetTexture [_MainTex] { combine texture } } } }";
        const string kCullBack = "Shader \"Test/CullBack\" { SubShader { Pass { Cull Back ZTest Always ZWrite Off Lighting Off Color (1, 1, 1, 1) } } }";

        static readonly Color32 kBlack = new Color32(0, 0, 0, 255);
        static readonly Color32 kRed = new Color32(255, 0, 0, 255);
        static readonly Color32 kGreen = new Color32(0, 255, 0, 255);
        static readonly Color32 kWhite = new Color32(255, 255, 255, 255);

        public GLTests()
        {
            Assert.IsTrue(GLProbe.NewLevel(), "no headless GL device");
        }

        // One unit per pixel of the screen, cleared black, with the material's pass set.
        static void BeginPixelSpace(string shader)
        {
            GL.LoadPixelMatrix(0, 64, 0, 64);
            GL.Clear(true, true, Color.black);
            GLProbe.SetPass(GLProbe.MakeMaterial(shader), 0);
        }

        static Color32 Pixel(int x, int y)
        {
            return GLProbe.ReadPixel(null, x, y);
        }

        static void Vertices(params float[] xy)
        {
            for (int i = 0; i < xy.Length; i += 2)
                GL.Vertex3(xy[i], xy[i + 1], 0);
        }

        static Matrix4x4 Translation(float x, float y, float z)
        {
            return Matrix4x4.TRS(new Vector3(x, y, z), Quaternion.identity, Vector3.one);
        }

        static Matrix4x4 Scaling(float s)
        {
            return Matrix4x4.Scale(new Vector3(s, s, s));
        }

        [Test]
        public void EndDrawsWhatWasCollectedAsTheBegunPrimitive()
        {
            var cases = new[] {
                new { name = "triangles", mode = 4, xy = new float[] { 4, 4, 4, 28, 28, 4 }, inside = new[] { 8, 8 }, outside = new[] { 24, 24 } },
                new { name = "triangle strip", mode = 5, xy = new float[] { 36, 4, 36, 28, 60, 4, 60, 28 }, inside = new[] { 58, 26 }, outside = new[] { 30, 16 } },
                new { name = "quads", mode = 7, xy = new float[] { 4, 36, 4, 60, 28, 60, 28, 36 }, inside = new[] { 26, 58 }, outside = new[] { 32, 48 } },
                new { name = "lines", mode = 1, xy = new float[] { 34, 50.5f, 62, 50.5f }, inside = new[] { 48, 50 }, outside = new[] { 48, 53 } },
            };
            foreach (var c in cases)
            {
                BeginPixelSpace(kVertexColour);
                GL.Begin(c.mode);
                GL.Color(Color.red);
                Vertices(c.xy);
                GL.End();
                GLProbe.Near(kRed, Pixel(c.inside[0], c.inside[1]), 2, c.name + " inside");
                GLProbe.Near(kBlack, Pixel(c.outside[0], c.outside[1]), 2, c.name + " outside");
            }
        }

        [Test]
        public void BeginRefusesUnknownModesAndBeginsNothing()
        {
            foreach (int mode in new[] { 0, 2, 3, 6, 8, -1, 0x0004 << 8 })
            {
                int calls = GLProbe.CountingGL(() => {
                    var e = Assert.Throws<VektuException>(() => GL.Begin(mode), "mode " + mode);
                    Assert.AreEqual("Invalid mode for GL.Begin", e.Message, "mode " + mode);
                }, GLProbe.GLTotal);
                Assert.AreEqual(0, calls, "mode " + mode + " reaches the device");
            }
        }

        [Test]
        public void ColoursAreClampedAndEachVertexTakesTheColourSetLast()
        {
            BeginPixelSpace(kVertexColour);
            GL.Begin(7);
            GL.Color(new Color(2, -1, 0.5f, 3));
            Vertices(0, 0, 0, 32, 32, 32, 32, 0);
            GL.Color(Color.green);
            Vertices(32, 0, 32, 32, 64, 32, 64, 0);
            GL.End();
            GLProbe.Near(new Color32(255, 0, 128, 255), Pixel(16, 16), 1, "clamped to 0-1");
            GLProbe.Near(kGreen, Pixel(48, 16), 1, "the colour set last");
        }

        [Test]
        public void TextureCoordinatesGoToEveryUnitOrToOne()
        {
            Texture texture = GLProbe.MakeRowTexture(new[] { Color.red, Color.green });
            var cases = new[] {
                new { name = "TexCoord2 on the right", set = (Action)(() => GL.TexCoord2(0.75f, 0.5f)), expected = kGreen, log = "" },
                new { name = "TexCoord3 drops z", set = (Action)(() => GL.TexCoord3(0.25f, 0.5f, 7)), expected = kRed, log = "" },
                new { name = "TexCoord", set = (Action)(() => GL.TexCoord(new Vector3(0.75f, 0.5f, 7))), expected = kGreen, log = "" },
                new { name = "unit 1 decides", set = (Action)(() => { GL.MultiTexCoord2(0, 0.25f, 0.5f); GL.MultiTexCoord2(1, 0.75f, 0.5f); }), expected = kGreen, log = "" },
                new { name = "unit 0 alone shows nothing", set = (Action)(() => { GL.TexCoord2(0.25f, 0.5f); GL.MultiTexCoord3(0, 0.75f, 0.5f, 1); }), expected = kRed, log = "" },
                new { name = "MultiTexCoord on unit 1", set = (Action)(() => { GL.TexCoord2(0.75f, 0.5f); GL.MultiTexCoord(1, new Vector3(0.25f, 0.5f, 0)); }), expected = kRed, log = "" },
                new { name = "unit 8 refused", set = (Action)(() => { GL.TexCoord2(0.75f, 0.5f); GL.MultiTexCoord2(8, 0.25f, 0.5f); }), expected = kGreen, log = "Invalid unit for texcoord" },
                new { name = "unit -1 refused", set = (Action)(() => { GL.TexCoord2(0.75f, 0.5f); GL.MultiTexCoord3(-1, 0.25f, 0.5f, 0); }), expected = kGreen, log = "Invalid unit for texcoord" },
            };
            foreach (var c in cases)
            {
                GL.LoadPixelMatrix(0, 64, 0, 64);
                GL.Clear(true, true, Color.black);
                Material material = GLProbe.MakeMaterial(kSecondUnit);
                GLProbe.SetMainTexture(material, texture);
                GLProbe.SetPass(material, 0);
                string log = GLProbe.Console(() => {
                    GL.Begin(7);
                    c.set();
                    Vertices(8, 8, 8, 56, 56, 56, 56, 8);
                    GL.End();
                });
                GLProbe.Near(c.expected, Pixel(32, 32), 2, c.name);
                Assert.AreEqual(c.log != "", log.Contains("Invalid unit for texcoord"), c.name + ": " + log);
            }
        }

        [Test]
        public void TheModelViewIsTheViewTimesTheWorldMatrixAMultMatrixSets()
        {
            Matrix4x4 m = Translation(1, 2, 3), n = Scaling(2), v = Translation(0, 0, -5);
            GL.LoadIdentity();
            GLProbe.AreEqual(Matrix4x4.identity, GL.modelview, "LoadIdentity");
            GL.MultMatrix(m);
            GLProbe.AreEqual(m, GL.modelview, "one MultMatrix");
            GL.MultMatrix(n);
            GLProbe.AreEqual(n, GL.modelview, "a second replaces the first");

            GL.modelview = v;
            GLProbe.AreEqual(v, GL.modelview, "set and read back");
            GLProbe.AreEqual(v, GLProbe.Device(0), "the view");
            GLProbe.AreEqual(Matrix4x4.identity, GLProbe.Device(1), "the world reset");
            GL.MultMatrix(m);
            GLProbe.AreEqual(v * m, GL.modelview, "view times world");
            GL.LoadIdentity();
            GLProbe.AreEqual(Matrix4x4.identity, GLProbe.Device(1), "LoadIdentity resets the world");
        }

        [Test]
        public void PushAndPopRestoreTheThreeMatricesAroundLoadOrtho()
        {
            Matrix4x4 view = Translation(0, 0, -5), world = Translation(1, 1, 1), projection = Scaling(0.5f);
            GL.LoadProjectionMatrix(projection);
            GL.modelview = view;
            GL.MultMatrix(world);
            GL.PushMatrix();
            Assert.AreEqual(20202, GLProbe.MatrixStackDepths());

            GL.LoadOrtho();
            GLProbe.AreEqual(Matrix4x4.identity, GLProbe.Device(0), "LoadOrtho's view");
            Matrix4x4 ortho = GLProbe.Device(2);
            Assert.IsTrue((ortho.MultiplyPoint(new Vector3(0, 0, 0)) - new Vector3(-1, -1, ortho.MultiplyPoint(Vector3.zero).z)).magnitude < 1e-5f &&
                          (ortho.MultiplyPoint(new Vector3(1, 1, 0)) - new Vector3(1, 1, ortho.MultiplyPoint(Vector3.zero).z)).magnitude < 1e-5f,
                          "LoadOrtho spans 0-1:\n" + ortho);

            GL.PopMatrix();
            Assert.AreEqual(10101, GLProbe.MatrixStackDepths());
            GLProbe.AreEqual(view, GLProbe.Device(0), "view");
            GLProbe.AreEqual(world, GLProbe.Device(1), "world");
            GLProbe.AreEqual(projection, GLProbe.Device(2), "projection");
        }

        [Test]
        public void FifteenLevelsFitAndTheStacksReportOverflowAndUnderflow()
        {
            string log = GLProbe.Console(() => {
                for (int level = 1; level <= 15; ++level)
                {
                    GL.LoadProjectionMatrix(Scaling(level));
                    GL.PushMatrix();
                }
            });
            Assert.AreEqual("", log, "fifteen levels fit");
            GL.LoadProjectionMatrix(Scaling(16));
            log = GLProbe.Console(GL.PushMatrix);
            Assert.AreEqual(3, Occurrences(log, "Matrix stack full depth reached"), log);
            Assert.AreEqual(161616, GLProbe.MatrixStackDepths());

            for (int level = 15; level >= 1; --level)
            {
                GL.PopMatrix();
                GLProbe.AreEqual(Scaling(level), GLProbe.Device(2), "pop to level " + level);
            }
            GL.LoadProjectionMatrix(Scaling(20));
            log = GLProbe.Console(GL.PopMatrix);
            Assert.AreEqual(3, Occurrences(log, "Matrix stack empty"), log);
            Assert.AreEqual(10101, GLProbe.MatrixStackDepths());
            GLProbe.AreEqual(Scaling(1), GLProbe.Device(2), "the bottom slot holds the last outermost push");
        }

        [Test]
        public void InvalidateStateKeepsTheMatricesThroughOneLevelOfTheStacks()
        {
            Matrix4x4 view = Translation(0, 0, -5), world = Translation(1, 1, 1), projection = Scaling(0.5f);
            GL.LoadProjectionMatrix(projection);
            GL.modelview = view;
            GL.MultMatrix(world);
            GL.InvalidateState();
            GLProbe.AreEqual(view, GLProbe.Device(0), "view");
            GLProbe.AreEqual(world, GLProbe.Device(1), "world");
            GLProbe.AreEqual(projection, GLProbe.Device(2), "projection");
            Assert.AreEqual(10101, GLProbe.MatrixStackDepths());
            GLProbe.Near(kWhite, DrawWhiteQuadAt(32, 32), 1, "drawing goes on after the invalidation");

            // With every level taken its push saves nothing, and its pop takes the innermost level.
            for (int level = 1; level <= 15; ++level)
            {
                GL.LoadProjectionMatrix(Scaling(level));
                GL.PushMatrix();
            }
            GL.LoadProjectionMatrix(Scaling(30));
            string log = GLProbe.Console(GL.InvalidateState);
            Assert.AreEqual(3, Occurrences(log, "Matrix stack full depth reached"), log);
            GLProbe.AreEqual(Scaling(15), GLProbe.Device(2), "the innermost saved level");
            Assert.AreEqual(151515, GLProbe.MatrixStackDepths());
            for (int level = 14; level >= 1; --level)
                GL.PopMatrix();
            Assert.AreEqual(10101, GLProbe.MatrixStackDepths());
        }

        static Color32 DrawWhiteQuadAt(int x, int y)
        {
            BeginPixelSpace(kVertexColour);
            GL.Begin(7);
            GL.Color(Color.white);
            Vertices(x - 4, y - 4, x - 4, y + 4, x + 4, y + 4, x + 4, y - 4);
            GL.End();
            return Pixel(x, y);
        }

        static int Occurrences(string text, string part)
        {
            int count = 0;
            for (int at = text.IndexOf(part); at >= 0; at = text.IndexOf(part, at + part.Length))
                ++count;
            return count;
        }

        [Test]
        public void PixelMatricesMapPixelsOntoTheClipSquare()
        {
            GL.LoadProjectionMatrix(Scaling(3));
            GL.LoadPixelMatrix();
            GLProbe.AreEqual(Scaling(3), GLProbe.Device(2), "no current camera: nothing happens");

            GL.LoadPixelMatrix(10, 42, 4, 20);
            Matrix4x4 p = GLProbe.Device(2);
            Assert.IsTrue((p.MultiplyPoint(new Vector3(10, 4, 0)) - new Vector3(-1, -1, p.MultiplyPoint(new Vector3(10, 4, 0)).z)).magnitude < 1e-5f, "left bottom\n" + p);
            Assert.IsTrue((p.MultiplyPoint(new Vector3(42, 20, 0)) - new Vector3(1, 1, p.MultiplyPoint(new Vector3(42, 20, 0)).z)).magnitude < 1e-5f, "right top\n" + p);
            GLProbe.AreEqual(Matrix4x4.identity, GLProbe.Device(0), "identity view");

            Camera camera = new GameObject("Viewer", typeof(Camera)).camera;
            camera.rect = new Rect(0.5f, 0, 0.5f, 0.5f);
            Camera.SetupCurrent(camera);
            GL.modelview = Translation(1, 2, 3);
            GL.LoadPixelMatrix();
            p = GLProbe.Device(2);
            Assert.IsTrue((p.MultiplyPoint(new Vector3(32, 0, 0)) - new Vector3(-1, -1, p.MultiplyPoint(new Vector3(32, 0, 0)).z)).magnitude < 1e-5f, "camera's left bottom\n" + p);
            Assert.IsTrue((p.MultiplyPoint(new Vector3(64, 32, 0)) - new Vector3(1, 1, p.MultiplyPoint(new Vector3(64, 32, 0)).z)).magnitude < 1e-5f, "camera's right top\n" + p);
            GLProbe.AreEqual(Matrix4x4.identity, GLProbe.Device(0), "identity view");
            Camera.SetupCurrent(null);
        }

        [Test]
        public void ProjectionsAreLoadedAsGivenAndNeedNoDeviceConversion()
        {
            Matrix4x4 projection = Matrix4x4.Perspective(60, 1.5f, 0.3f, 100);
            GL.LoadProjectionMatrix(projection);
            GLProbe.AreEqual(projection, GLProbe.Device(2), "loaded");
            GLProbe.AreEqual(projection, GL.GetGPUProjectionMatrix(projection, true), "into a texture");
            GLProbe.AreEqual(projection, GL.GetGPUProjectionMatrix(projection, false), "onto the screen");
        }

        [Test]
        public void TheViewportIsRoundedToWholePixels()
        {
            GL.Viewport(new Rect(10.4f, 20.6f, 30.5f, 9.4f));
            Assert.AreEqual(new Rect(10, 21, 31, 9), GLProbe.Viewport());

            GL.Viewport(new Rect(0, 0, 64, 64));
            GL.Clear(true, true, Color.black);
            GL.Viewport(new Rect(0, 0, 32, 32));
            GL.LoadOrtho();
            GLProbe.SetPass(GLProbe.MakeMaterial(kVertexColour), 0);
            GL.Begin(7);
            GL.Color(Color.white);
            GL.Vertex3(0, 0, 0); GL.Vertex3(0, 1, 0); GL.Vertex3(1, 1, 0); GL.Vertex3(1, 0, 0);
            GL.End();
            GLProbe.Near(kWhite, Pixel(16, 16), 1, "inside the viewport");
            GLProbe.Near(kBlack, Pixel(48, 48), 1, "outside the viewport");
        }

        [Test]
        public void ClearClearsWhatItIsAskedTo()
        {
            GL.Clear(false, true, Color.red);
            GLProbe.Near(kRed, Pixel(5, 60), 1, "colour");
            int clears = GLProbe.CountingGL(() => GL.Clear(true, false, Color.blue), () => GLProbe.GLCount("glClear"));
            Assert.AreEqual(1, clears);
            GLProbe.Near(kRed, Pixel(5, 60), 1, "a depth clear leaves the colour");

            // A quad drawn at depth 0.5 hides one drawn behind it until the depth is cleared.
            Material depthTested = GLProbe.MakeMaterial("Shader \"Test/Depth\" { SubShader { Pass { Cull Off ZTest LEqual ZWrite On Lighting Off } } }");
            GL.LoadOrtho();
            GLProbe.SetPass(depthTested, 0);
            DrawFullQuad(Color.green, 0);
            DrawFullQuad(Color.white, -50);
            GLProbe.Near(kGreen, Pixel(32, 32), 1, "behind the green quad");
            GL.Clear(true, false, Color.black);
            DrawFullQuad(Color.white, -50);
            GLProbe.Near(kWhite, Pixel(32, 32), 1, "the depth was cleared");
        }

        static void DrawFullQuad(Color colour, float z)
        {
            GL.Begin(7);
            GL.Color(colour);
            GL.Vertex3(0, 0, z); GL.Vertex3(0, 1, z); GL.Vertex3(1, 1, z); GL.Vertex3(1, 0, z);
            GL.End();
        }

        [Test]
        public void ClearWithSkyboxDrawsTheCamerasSkyOrNothing()
        {
            Camera camera = new GameObject("Viewer", typeof(Camera)).camera;
            GL.Clear(true, true, Color.black);
            Assert.AreEqual(0, GLProbe.CountingGL(() => GL.ClearWithSkybox(true, null), GLProbe.GLTotal), "null camera");
            Assert.AreEqual(0, GLProbe.CountingGL(() => GL.ClearWithSkybox(true, camera), GLProbe.GLTotal), "no sky");

            RenderSettings.skybox = GLProbe.MakeMaterial("Shader \"Test/Sky\" { SubShader { Pass { Cull Off ZWrite Off Lighting Off Color (0, 1, 0, 1) } } }");
            GL.ClearWithSkybox(true, camera);
            GLProbe.Near(kGreen, Pixel(32, 32), 1, "the sky");
        }

        [Test]
        public void SetRevertBackfacingCullsTheOtherFacesAndOnlyOnChange()
        {
            var cases = new[] {
                new { revert = false, clockwise = true, drawn = true },
                new { revert = false, clockwise = false, drawn = false },
                new { revert = true, clockwise = true, drawn = false },
                new { revert = true, clockwise = false, drawn = true },
            };
            foreach (var c in cases)
            {
                GL.SetRevertBackfacing(c.revert);
                BeginPixelSpace(kCullBack);
                GL.Begin(4);
                if (c.clockwise)
                    Vertices(8, 8, 8, 56, 56, 8);
                else
                    Vertices(8, 8, 56, 8, 8, 56);
                GL.End();
                string name = (c.revert ? "reverted, " : "") + (c.clockwise ? "clockwise" : "counter-clockwise");
                GLProbe.Near(c.drawn ? kWhite : kBlack, Pixel(16, 16), 1, name);
                Assert.AreEqual(0, GLProbe.CountingGL(() => GL.SetRevertBackfacing(c.revert), GLProbe.GLTotal), name + ": unchanged");
            }
            GL.SetRevertBackfacing(false);
        }

        [Test]
        public void IssuePluginEventHasNoEffect()
        {
            int calls = 0;
            string log = GLProbe.Console(() => calls = GLProbe.CountingGL(() => GL.IssuePluginEvent(7), GLProbe.GLTotal));
            Assert.AreEqual(0, calls);
            Assert.AreEqual("", log);
        }
    }
}
