using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // The material's script members on materials made as scripts make them.
    public class MaterialTests
    {
        public MaterialTests()
        {
            Assert.IsTrue(GraphicsProbe.NewLevel(), "no headless GL device");
            MaterialProbe.SetSoftVegetation(true);
            MaterialProbe.ForgetCurrentPass();
        }

        static Material NewMaterial(string name, string queue = "Geometry", params string[] passes)
        {
            if (passes.Length == 0)
                passes = new[] { "" };
            return new Material(MaterialProbe.ShaderText(name, queue, passes));
        }

        [Test]
        public void PropertyNamesReachTheSameSlotAsNativeCodeNamesThem()
        {
            Material material = NewMaterial("Test/Names");
            var names = new[] {
                "_Color",
                "_ShortAscii",
                new string('p', 255),
                new string('q', 256),
                new string('r', 300),
                "_Gr\u00fcn",
                "_\u65e5\u672c",
            };
            foreach (string name in names)
            {
                material.SetFloat(name, name.Length);
                Assert.AreEqual((float)name.Length, material.GetFloat(name), name.Length + " characters");
                Assert.AreEqual((float)name.Length, MaterialProbe.NativeFloat(material, name),
                                "the script name and its UTF-8 text intern alike: " + name.Substring(0, Math.Min(name.Length, 8)));
            }
            Assert.Throws<ArgumentNullException>(() => material.SetFloat(null, 1));
            Assert.Throws<ArgumentNullException>(() => material.HasProperty(null));
        }
    
        [Test]
        public void SetPassRefusesPassesOutsideTheShaderAndRecordsTheOneItSetsUp()
        {
            Material material = NewMaterial("Test/TwoPasses", "Geometry", "", "ZWrite Off");
            material.name = "Two";
            Assert.AreEqual(2, material.passCount);
            var refused = new[] {
                new { pass = 2, message = "Trying to access pass 2, but material 'Two' subshader (0) has only 2 valid passes." },
                new { pass = -1, message = "Trying to access pass -1, but material 'Two' subshader (0) has only 2 valid passes." },
                new { pass = int.MinValue, message = "Trying to access pass -2147483648, but material 'Two' subshader (0) has only 2 valid passes." },
            };
            foreach (var c in refused)
            {
                bool result = true;
                string console = GraphicsProbe.Console(() => result = material.SetPass(c.pass));
                Assert.IsFalse(result, "pass " + c.pass);
                Assert.IsTrue(console.Contains(c.message), "pass " + c.pass + ": " + console);
                Assert.IsNull(MaterialProbe.CurrentPassShader(), "a refused pass records nothing");
            }

            Assert.IsTrue(material.SetPass(1));
            Assert.AreEqual(material.shader, MaterialProbe.CurrentPassShader());
            Assert.IsTrue(MaterialProbe.HasCurrentPassChannels());

            Material other = NewMaterial("Test/Other");
            Assert.IsTrue(other.SetPass(0));
            Assert.AreEqual(other.shader, MaterialProbe.CurrentPassShader(), "the last pass set up wins");
        }

        [Test]
        public void SetPassOfAPassTheRenderOptionsExcludeReturnsFalseSilently()
        {
            Material material = NewMaterial("Test/Vegetation", "Geometry", "Tags { \"RequireOptions\"=\"SoftVegetation\" }");
            Assert.IsTrue(material.SetPass(0), "soft vegetation on");
            MaterialProbe.ForgetCurrentPass();
            MaterialProbe.SetSoftVegetation(false);
            bool result = true;
            string console = GraphicsProbe.Console(() => result = material.SetPass(0));
            Assert.IsFalse(result);
            Assert.AreEqual("", console);
            Assert.IsNull(MaterialProbe.CurrentPassShader(), "an excluded pass records nothing");
        }

        [Test]
        public void AMaterialWithoutShaderSetsUpTheDefaultShadersPass()
        {
            Material material = NewMaterial("Test/Dropped");
            material.shader = null;
            Assert.IsNotNull(material.shader, "the default shader stands in");
            Assert.IsTrue(material.SetPass(0));
            Assert.AreEqual(material.shader, MaterialProbe.CurrentPassShader());
        }
    
        [Test]
        public void TheThreeConstructorsEachMakeANewMaterialBoundToTheNewObject()
        {
            Material fromText = Material.Create(MaterialProbe.ShaderText("Test/FromText", "Transparent", ""));
            Assert.AreEqual("Test/FromText", fromText.shader.name);
            Assert.IsTrue(fromText.shader.isSupported);
            Assert.AreEqual(new Color(1, 1, 1, 1), fromText.color, "the shader's default colour");
            fromText.color = new Color(0.5f, 0.25f, 0, 1);
            fromText.SetFloat("_Shininess", 0.75f);

            var fromShader = new Material(fromText.shader);
            Assert.AreEqual("Test/FromText", fromShader.name, "named after the shader");
            Assert.AreEqual(new Color(1, 1, 1, 1), fromShader.color, "the shader's defaults, not another material's values");

            fromText.name = "Source";
            var copy = new Material(fromText);
            Assert.AreEqual("Source", copy.name);
            Assert.AreEqual(fromText.shader, copy.shader);
            Assert.AreEqual(new Color(0.5f, 0.25f, 0, 1), copy.color, "the source's saved values");
            Assert.AreEqual(0.75f, copy.GetFloat("_Shininess"));
            copy.color = Color.red;
            Assert.AreEqual(new Color(0.5f, 0.25f, 0, 1), fromText.color, "the copy is a material of its own");
            Assert.IsTrue(copy.GetInstanceID() < 0 && fromShader.GetInstanceID() < 0, "made at run time");

            Material broken = new Material((string)null);
            Assert.IsFalse(broken.shader.isSupported, "no text gives the stand-in shader");

            Assert.Throws<NullReferenceException>(() => new Material((Shader)null));
            Assert.Throws<NullReferenceException>(() => new Material((Material)null));
            Material gone = NewMaterial("Test/Gone");
            Object.DestroyImmediate(gone);
            Assert.Throws<NullReferenceException>(() => new Material(gone));
            Assert.Throws<NullReferenceException>(() => gone.SetFloat("_Shininess", 1));
            Assert.Throws<NullReferenceException>(() => { var q = gone.renderQueue; });
        }

        struct PropertyCase
        {
            public string name;
            public Func<Material, bool> check;
            public PropertyCase(string name, Func<Material, bool> check)
            {
                this.name = name;
                this.check = check;
            }
        }

        [Test]
        public void EveryPropertyReadsBackAndMissingOnesReadTheirDefaults()
        {
            Material material = NewMaterial("Test/Properties");
            Matrix4x4 warp = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            var cases = new[] {
                new PropertyCase("float", m => { m.SetFloat("_Shininess", 0.25f); return m.GetFloat("_Shininess") == 0.25f; }),
                new PropertyCase("missing float reads 0", m => m.GetFloat("_NoSuchFloat") == 0),
                new PropertyCase("color", m => { m.color = new Color(0.1f, 0.2f, 0.3f, 0.4f); return m.GetColor("_Color") == new Color(0.1f, 0.2f, 0.3f, 0.4f); }),
                new PropertyCase("missing colour reads transparent black", m => m.GetColor("_NoSuchColor") == new Color(0, 0, 0, 0)),
                new PropertyCase("vector is a colour", m => { m.SetVector("_Wind", new Vector4(1, -2, 3, -4)); return m.GetColor("_Wind") == new Color(1, -2, 3, -4); }),
                new PropertyCase("colour read as vector", m => { m.SetColor("_Wave", new Color(5, 6, 7, 8)); return m.GetVector("_Wave") == new Vector4(5, 6, 7, 8); }),
                new PropertyCase("matrix", m => { m.SetMatrix("_Warp", warp); return m.GetMatrix("_Warp") == warp; }),
                new PropertyCase("missing matrix reads identity", m => m.GetMatrix("_NoSuchMatrix") == Matrix4x4.identity),
                new PropertyCase("main texture offset and scale", m => {
                    m.mainTextureOffset = new Vector2(0.25f, 0.5f);
                    m.mainTextureScale = new Vector2(2, 3);
                    return m.GetTextureOffset("_MainTex") == new Vector2(0.25f, 0.5f) && m.GetTextureScale("_MainTex") == new Vector2(2, 3);
                }),
                new PropertyCase("missing texture placement reads offset 0 and scale 1", m =>
                    m.GetTextureOffset("_NoSuchTex") == Vector2.zero && m.GetTextureScale("_NoSuchTex") == new Vector2(1, 1)),
                new PropertyCase("missing texture reads null", m => m.GetTexture("_NoSuchTex") == null && m.mainTexture == null),
                new PropertyCase("null texture clears the slot", m => { m.mainTexture = null; return m.mainTexture == null; }),
                new PropertyCase("HasProperty of the shader's and set names", m =>
                    m.HasProperty("_Color") && m.HasProperty("_MainTex") && m.HasProperty("_Shininess") && m.HasProperty("_Wind") &&
                    !m.HasProperty("_NeverSet")),
            };
            foreach (PropertyCase c in cases)
                Assert.IsTrue(c.check(material), c.name);
        }

        [Test]
        public void RenderQueueFollowsTheShaderUntilAScriptSetsOne()
        {
            Material material = NewMaterial("Test/Queue", "Transparent");
            Assert.AreEqual(3000, material.renderQueue);
            Assert.AreEqual(3000, material.shader.renderQueue);
            material.shader = new Material(MaterialProbe.ShaderText("Test/Overlay", "Overlay", "")).shader;
            Assert.AreEqual(4000, material.renderQueue, "a new shader's queue");
            material.renderQueue = 2100;
            Assert.AreEqual(2100, material.renderQueue);
            material.shader = new Material(MaterialProbe.ShaderText("Test/Back", "Background", "")).shader;
            Assert.AreEqual(2100, material.renderQueue, "a set queue survives a shader change");
            var copy = new Material(material);
            copy.CopyPropertiesFromMaterial(material);
            Assert.AreEqual(1000, copy.renderQueue, "a copy follows its shader again");
        }

        [Test]
        public void GetTagReadsTheShadersTagOrTheDefault()
        {
            Material material = NewMaterial("Test/Tags");
            Assert.AreEqual("Opaque", material.GetTag("RenderType", false));
            Assert.AreEqual("Opaque", material.GetTag("RenderType", true, "none"));
            Assert.AreEqual("none", material.GetTag("NoSuchTag", false, "none"));
            Assert.AreEqual("", material.GetTag("NoSuchTag", true));
            material.shader = null;
            Assert.AreEqual("", material.GetTag("Queue", false), "no shader of its own");
            Assert.AreEqual("fallback", material.GetTag("RenderType", true, "fallback"));
        }

        [Test]
        public void LerpBlendsFloatsAndColoursOfStartTowardsEndWithTClamped()
        {
            Material start = NewMaterial("Test/Lerp");
            Material end = NewMaterial("Test/Lerp");
            start.SetFloat("_Shininess", 0);
            end.SetFloat("_Shininess", 1);
            start.color = new Color(0, 0, 0, 0);
            end.color = new Color(1, 0.5f, 0.25f, 1);
            Matrix4x4 own = Matrix4x4.TRS(Vector3.one, Quaternion.identity, Vector3.one);
            var cases = new[] {
                new { t = 0.25f, shine = 0.25f, color = new Color(0.25f, 0.125f, 0.0625f, 0.25f) },
                new { t = -1f, shine = 0f, color = new Color(0, 0, 0, 0) },
                new { t = 2f, shine = 1f, color = new Color(1, 0.5f, 0.25f, 1) },
            };
            foreach (var c in cases)
            {
                Material target = NewMaterial("Test/Lerp");
                target.SetMatrix("_Warp", own);
                start.SetMatrix("_Warp", Matrix4x4.identity);
                target.Lerp(start, end, c.t);
                Assert.AreEqual(c.shine, target.GetFloat("_Shininess"), "float at t " + c.t);
                Assert.AreEqual(c.color, target.color, "colour at t " + c.t);
                Assert.AreEqual(own, target.GetMatrix("_Warp"), "matrices untouched at t " + c.t);
            }
            Material gone = NewMaterial("Test/Lerp");
            Object.DestroyImmediate(gone);
            Material untouched = NewMaterial("Test/Lerp");
            untouched.SetFloat("_Shininess", 0.5f);
            Assert.Throws<NullReferenceException>(() => untouched.Lerp(gone, end, 1));
            Assert.Throws<NullReferenceException>(() => untouched.Lerp(start, null, 1));
            Assert.AreEqual(0.5f, untouched.GetFloat("_Shininess"), "nothing changes when a material is missing");
            Assert.Throws<NullReferenceException>(() => gone.Lerp(start, end, 1));
        }

        [Test]
        public void CopyPropertiesFromMaterialTakesTheOthersValuesAndReportsANullOne()
        {
            Material source = NewMaterial("Test/Copy");
            source.color = new Color(0, 1, 0, 1);
            source.SetFloat("_Shininess", 0.125f);
            Material target = NewMaterial("Test/Copy");
            target.CopyPropertiesFromMaterial(source);
            Assert.AreEqual(new Color(0, 1, 0, 1), target.color);
            Assert.AreEqual(0.125f, target.GetFloat("_Shininess"));

            Material gone = NewMaterial("Test/Copy");
            Object.DestroyImmediate(gone);
            foreach (Material other in new[] { null, gone })
            {
                string console = GraphicsProbe.Console(() => target.CopyPropertiesFromMaterial(other));
                Assert.IsTrue(console.Contains("Trying to copy properties from null material."), console);
            }
            Assert.AreEqual(new Color(0, 1, 0, 1), target.color, "a null source changes nothing");
            Assert.Throws<NullReferenceException>(() => gone.CopyPropertiesFromMaterial(source));
        }
    }
}
