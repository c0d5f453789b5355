using System;
using System.Text.RegularExpressions;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // Shader look-up, the global shader state and a shader's own members.
    public class ShaderTests
    {
        public ShaderTests()
        {
            Assert.IsTrue(GraphicsProbe.NewLevel(), "no headless GL device");
            MaterialProbe.SetSoftVegetation(true);
        }

        static Shader NewShader(string name, string queue = "Geometry")
        {
            return new Material(MaterialProbe.ShaderText(name, queue, "")).shader;
        }

        [Test]
        public void PropertyToIDGivesOneIDPerNameAsTheBindingsInternIt()
        {
            var names = new[] { "_Color", "_PropertyToIDOnly", new string('n', 300), "_Gr\u00fcn", "_\u65e5\u672c" };
            foreach (string name in names)
            {
                int id = Shader.PropertyToID(name);
                Assert.AreEqual(id, Shader.PropertyToID(name), "the same each time");
                Assert.AreEqual(MaterialProbe.NativePropertyIndex(name), id, "as native code interns the UTF-8 text");
                Assert.AreEqual(id, Shader.PropertyToID(string.Copy(name)), "by value, not by reference");
            }
            Assert.AreNotEqual(Shader.PropertyToID("_Color"), Shader.PropertyToID("_color"), "case matters");
            Assert.Throws<ArgumentNullException>(() => Shader.PropertyToID(null));
        }

        [Test]
        public void KeywordsSwitchBitsOfTheGlobalSetUpToTheLimit()
        {
            long before = MaterialProbe.KeywordMask();
            Shader.EnableKeyword("TEST_KEYWORD_A");
            long enabled = MaterialProbe.KeywordMask();
            Assert.AreNotEqual(before, enabled, "a new keyword sets its bit");
            Shader.EnableKeyword("TEST_KEYWORD_A");
            Assert.AreEqual(enabled, MaterialProbe.KeywordMask(), "twice is once");
            Shader.DisableKeyword("TEST_KEYWORD_A");
            Assert.AreEqual(before, MaterialProbe.KeywordMask(), "disabling restores the set");
            Shader.DisableKeyword("TEST_KEYWORD_NEVER_ENABLED");
            Assert.AreEqual(before, MaterialProbe.KeywordMask());

            // Use up the 64 names; from then on a new name changes nothing.
            int changed = 0;
            for (int i = 0; i < 70; ++i)
            {
                long mask = MaterialProbe.KeywordMask();
                Shader.EnableKeyword("TEST_KEYWORD_" + i);
                if (MaterialProbe.KeywordMask() != mask)
                    ++changed;
            }
            Assert.IsTrue(changed > 0 && changed < 70, changed + " names took a bit");
            long full = MaterialProbe.KeywordMask();
            Shader.EnableKeyword("TEST_KEYWORD_BEYOND");
            Shader.DisableKeyword("TEST_KEYWORD_BEYOND");
            Assert.AreEqual(full, MaterialProbe.KeywordMask(), "a 65th name is ignored by both calls");
            for (int i = 0; i < 70; ++i)
                Shader.DisableKeyword("TEST_KEYWORD_" + i);
            Assert.AreEqual(before, MaterialProbe.KeywordMask());
        }

        const string kTwoLevels =
            "Shader \"Test/Levels\" { " +
            "SubShader { LOD 300 Tags { \"Queue\"=\"Transparent\" } Pass { } } " +
            "SubShader { LOD 100 Tags { \"Queue\"=\"Geometry\" } Pass { } } }";

        [Test]
        public void MaximumLODPerShaderAndGlobalSelectTheSubShader()
        {
            var material = new Material(kTwoLevels);
            Shader shader = material.shader;
            int global = Shader.globalMaximumLOD;
            Assert.AreEqual(-1, shader.maximumLOD, "the global limit applies");
            Assert.AreEqual(0, MaterialProbe.ActiveSubShader(shader));

            shader.maximumLOD = 200;
            Assert.AreEqual(200, shader.maximumLOD);
            Assert.AreEqual(1, MaterialProbe.ActiveSubShader(shader), "the LOD 100 sub-shader");
            Assert.AreEqual(3000, material.renderQueue, "the queue is the first sub-shader's");
            shader.maximumLOD = 50;
            Assert.AreEqual(-1, MaterialProbe.ActiveSubShader(shader), "none within the limit");
            shader.maximumLOD = -1;
            Assert.AreEqual(0, MaterialProbe.ActiveSubShader(shader));

            Shader other = new Material(kTwoLevels).shader;
            try
            {
                Shader.globalMaximumLOD = 150;
                Assert.AreEqual(150, Shader.globalMaximumLOD);
                Assert.AreEqual(1, MaterialProbe.ActiveSubShader(shader), "every shader under the global limit");
                Assert.AreEqual(1, MaterialProbe.ActiveSubShader(other));
                other.maximumLOD = 400;
                Assert.AreEqual(0, MaterialProbe.ActiveSubShader(other), "a shader's own limit wins");
                material.renderQueue = 2500;
                Shader.globalMaximumLOD = 1000;
                Assert.AreEqual(0, MaterialProbe.ActiveSubShader(shader));
                Assert.AreEqual(2500, material.renderQueue, "a queue set by a script stays");
            }
            finally
            {
                Shader.globalMaximumLOD = global;
            }
        }

        [Test]
        public void GlobalValuesGoToTheOneGlobalSheetUnconverted()
        {
            Shader.SetGlobalFloat("_TestGlobalFloat", 2.5f);
            Assert.AreEqual(2.5f, MaterialProbe.GlobalFloat("_TestGlobalFloat"));
            Shader.SetGlobalColor("_TestGlobalColor", new Color(0.5f, 0.25f, 2, -1));
            Assert.AreEqual(new Vector4(0.5f, 0.25f, 2, -1), MaterialProbe.GlobalVector("_TestGlobalColor"));
            Shader.SetGlobalVector("_TestGlobalVector", new Vector4(1, 2, 3, 4));
            Shader.SetGlobalColor("_TestGlobalVectorAsColor", new Color(1, 2, 3, 4));
            Assert.AreEqual(MaterialProbe.GlobalVector("_TestGlobalVectorAsColor"), MaterialProbe.GlobalVector("_TestGlobalVector"));
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, new Vector3(2, 2, 2));
            Shader.SetGlobalMatrix("_TestGlobalMatrix", m);
            Assert.AreEqual(m, MaterialProbe.GlobalMatrix("_TestGlobalMatrix"));
            Assert.Throws<ArgumentNullException>(() => Shader.SetGlobalFloat(null, 1));
        }

        [Test]
        public void AMaterialWithoutTheValueDrawsWithTheGlobalOne()
        {
            var material = new Material(
                "Shader \"Test/GlobalTint\" { SubShader { Pass { ZTest Always ZWrite Off Cull Off Lighting Off " +
                "Color [_TestGlobalTint] } } }");
            Shader.SetGlobalColor("_TestGlobalTint", new Color(0, 1, 0, 1));
            MaterialProbe.BeginPixelFrame();
            Assert.IsTrue(material.SetPass(0));
            Color32 green = MaterialProbe.DrawQuadAndReadCentre();
            Assert.IsTrue(green.r < 8 && green.g > 247 && green.b < 8, "green " + green);
            Shader.SetGlobalColor("_TestGlobalTint", new Color(0, 0, 1, 1));
            MaterialProbe.BeginPixelFrame();
            Assert.IsTrue(material.SetPass(0));
            Color32 blue = MaterialProbe.DrawQuadAndReadCentre();
            Assert.IsTrue(blue.r < 8 && blue.g < 8 && blue.b > 247, "blue " + blue);
        }

        [Test]
        public void GlobalTexturesAndTheirGenerationModeAndMatrix()
        {
            RenderTexture texture = MaterialProbe.MakeRenderTexture(16, 8);
            Assert.Throws<NullReferenceException>(() => Shader.SetGlobalTexture("_TestGlobalNull", null));
            Assert.AreEqual(-1, MaterialProbe.GlobalTexGen("_TestGlobalNull"), "a null texture creates nothing");

            Shader.SetGlobalTexture("_TestGlobalTex", texture);
            Assert.AreEqual(MaterialProbe.TextureID(texture), MaterialProbe.GlobalTextureID("_TestGlobalTex"));
            Assert.AreEqual(new Vector4(1 / 16f, 1 / 8f, 16, 8), MaterialProbe.GlobalVector("_TestGlobalTex_TexelSize"));
            Assert.AreEqual(0, MaterialProbe.GlobalTexGen("_TestGlobalTex"));
            Shader.SetGlobalTexGenMode("_TestGlobalTex", 1);
            Assert.AreEqual(1, MaterialProbe.GlobalTexGen("_TestGlobalTex"), "sphere map");
            Assert.AreEqual("identity", MaterialProbe.GlobalTexMatrix("_TestGlobalTex"));
            Shader.SetGlobalTextureMatrixName("_TestGlobalTex", "_TestGlobalTexMatrix");
            Assert.AreEqual("_TestGlobalTexMatrix", MaterialProbe.GlobalTexMatrix("_TestGlobalTex"));

            var refused = new[] {
                new { what = "an unknown texture's mode", call = (Action)(() => Shader.SetGlobalTexGenMode("_TestGlobalMissing", 1)), message = "No global texture '_TestGlobalMissing'" },
                new { what = "an unknown texture's matrix", call = (Action)(() => Shader.SetGlobalTextureMatrixName("_TestGlobalMissing", "_M")), message = "No global texture '_TestGlobalMissing'" },
                new { what = "a mode past the last", call = (Action)(() => Shader.SetGlobalTexGenMode("_TestGlobalTex", 6)), message = "Invalid texture generation mode 6" },
                new { what = "a negative mode", call = (Action)(() => Shader.SetGlobalTexGenMode("_TestGlobalTex", -1)), message = "Invalid texture generation mode -1" },
            };
            foreach (var c in refused)
            {
                string console = GraphicsProbe.Console(c.call);
                Assert.IsTrue(console.Contains(c.message), c.what + ": " + console);
            }
            Assert.AreEqual(-1, MaterialProbe.GlobalTexGen("_TestGlobalMissing"), "nothing is created for a missing name");
            Assert.AreEqual(1, MaterialProbe.GlobalTexGen("_TestGlobalTex"), "a refused mode changes nothing");
        }

        [Test]
        public void FindAndFindBuiltinAnswerTheirShadersOrNullSilently()
        {
            Shader named = NewShader("Test/Findable");
            string console = GraphicsProbe.Console(() => Assert.IsNull(Shader.Find("Test/Findable"), "not in the name map"));
            MaterialProbe.MapShaderName(named, "Test/Findable");
            Assert.AreEqual(named, Shader.Find("Test/Findable"));
            Assert.IsNull(Shader.Find("Test/Unknown"));
            Assert.IsNull(Shader.Find("test/findable"), "names are exact");

            try
            {
                Shader builtin = MaterialProbe.AddBuiltinShader("Internal-BlitCopy.shader", MaterialProbe.ShaderText("Hidden/TestBuiltin", "Geometry", ""));
                Assert.AreEqual(builtin, Shader.FindBuiltin("Internal-BlitCopy.shader"));
                console += GraphicsProbe.Console(() => Assert.IsNull(Shader.FindBuiltin("No-Such.shader")));
            }
            finally
            {
                MaterialProbe.DropBuiltinShaders();
            }
            Assert.AreEqual("", console, "no messages");
        }

        [Test]
        public void AShadersOwnMembersNeedALiveShader()
        {
            Shader good = NewShader("Test/Own", "AlphaTest");
            Assert.IsTrue(good.isSupported);
            Assert.AreEqual(2450, good.renderQueue);
            Shader bad = new Material("Shader \"Test/Broken\" { SubShader { Pass { NoSuchCommand } } }").shader;
            Assert.IsFalse(bad.isSupported);

            Object.DestroyImmediate(good);
            Assert.Throws<NullReferenceException>(() => { var s = good.isSupported; });
            Assert.Throws<NullReferenceException>(() => { var q = good.renderQueue; });
            Assert.Throws<NullReferenceException>(() => good.maximumLOD = 100);
            Assert.Throws<NullReferenceException>(() => { var q = new Shader().renderQueue; });
        }

        [Test]
        public void WarmupAllShadersPrintsItsLine()
        {
            NewShader("Test/Warm");
            string console = GraphicsProbe.Console(Shader.WarmupAllShaders);
            Match line = Regex.Match(console, @"Shader warmup: (\d+) shaders (\d+) combinations \d+\.\d{3}s");
            Assert.IsTrue(line.Success, console);
            Assert.IsTrue(int.Parse(line.Groups[1].Value) >= 1 && int.Parse(line.Groups[2].Value) >= 1, console);
        }
    }
}
