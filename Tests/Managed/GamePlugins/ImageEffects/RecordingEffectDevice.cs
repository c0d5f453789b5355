using System.Collections.Generic;
using System.Text;
using VektuEngine;

namespace VektuTests.ImageEffects
{
    // One call that reached the drawing seam, with the material's properties as they were then.
    class EffectCall
    {
        public string name;
        public Texture source;
        public RenderTexture destination;
        public Material material;
        public Vector2[] offsets;
        public Color color;
        public string text;
        public int sourceAnisoLevel;
        // The watched properties of the material as they were at the call.
        public readonly Dictionary<string, float> floats = new Dictionary<string, float>();
        public readonly Dictionary<string, Vector4> vectors = new Dictionary<string, Vector4>();
        public readonly Dictionary<string, Texture> textures = new Dictionary<string, Texture>();

        // The offsets as "x y, x y, ...".
        public string OffsetsText()
        {
            var texts = new string[offsets.Length];
            for (int i = 0; i < offsets.Length; i++)
                texts[i] = offsets[i].x + " " + offsets[i].y;
            return string.Join(", ", texts);
        }
    }

    // The drawing seam recording every call: support from a table, temporaries as unmade render
    // textures of the asked size and format. Installed for the scope of a test.
    class RecordingEffectDevice : EffectDevice, System.IDisposable
    {
        public bool imageEffects = true;
        public bool renderTextures = true;
        public bool camerasRenderHdr;
        public readonly HashSet<RenderTextureFormat> formats = new HashSet<RenderTextureFormat> {
            RenderTextureFormat.ARGB32, RenderTextureFormat.Default };
        public readonly HashSet<Shader> unsupported = new HashSet<Shader>();
        public readonly HashSet<Texture> upsideDown = new HashSet<Texture>();
        public readonly List<EffectCall> calls = new List<EffectCall>();
        public readonly List<RenderTexture> temporaries = new List<RenderTexture>();
        public readonly List<RenderTexture> released = new List<RenderTexture>();
        // Every shader whose support was asked, in order.
        public readonly List<Shader> supportQueries = new List<Shader>();
        public readonly List<string> watchedFloats = new List<string>();
        public readonly List<string> watchedVectors = new List<string>();
        public readonly List<string> watchedTextures = new List<string>();
        RenderTexture active;

        public RecordingEffectDevice()
        {
            Current = this;
        }

        public void Dispose()
        {
            Current = null;
            foreach (RenderTexture texture in temporaries)
                Object.DestroyImmediate(texture);
        }

        internal override bool SupportsImageEffects { get { return imageEffects; } }
        internal override bool SupportsRenderTextures { get { return renderTextures; } }

        internal override bool SupportsRenderTextureFormat(RenderTextureFormat format)
        {
            return formats.Contains(format);
        }

        internal override bool RendersHdr(Camera camera)
        {
            return camerasRenderHdr;
        }

        internal override bool IsSupported(Shader shader)
        {
            supportQueries.Add(shader);
            return !unsupported.Contains(shader);
        }

        internal override Vector2 TexelSize(Texture texture)
        {
            Vector2 size = new Vector2(1.0f / texture.width, 1.0f / texture.height);
            if (upsideDown.Contains(texture))
                size.y = -size.y;
            return size;
        }

        internal override RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format)
        {
            var texture = new RenderTexture(width, height, depthBuffer, format);
            temporaries.Add(texture);
            Record("GetTemporary", null, texture, null, width + "x" + height + " depth " + depthBuffer + " " + format);
            return texture;
        }

        internal override void ReleaseTemporary(RenderTexture texture)
        {
            released.Add(texture);
            Record("ReleaseTemporary", texture, null, null, "");
        }

        internal override RenderTexture Active
        {
            get { return active; }
            set { active = value; Record("Active", null, value, null, ""); }
        }

        internal override void Blit(Texture source, RenderTexture destination)
        {
            Record("Blit", source, destination, null, "");
        }

        internal override void Blit(Texture source, RenderTexture destination, Material material)
        {
            Record("BlitMaterial", source, destination, material, "");
        }

        internal override void Blit(Texture source, RenderTexture destination, Material material, int pass)
        {
            Record("BlitPass", source, destination, material, pass.ToString());
        }

        internal override void BlitMultiTap(Texture source, RenderTexture destination, Material material, Vector2[] offsets)
        {
            EffectCall call = Record("BlitMultiTap", source, destination, material, "");
            call.offsets = (Vector2[])offsets.Clone();
        }

        internal override bool SetPass(Material material, int pass)
        {
            Record("SetPass", null, null, material, pass.ToString());
            return true;
        }

        internal override void DrawMeshNow(Mesh mesh, Matrix4x4 matrix)
        {
            Record("DrawMeshNow", null, null, null, matrix == Matrix4x4.identity ? "identity" : "moved");
        }

        internal override void Clear(bool clearDepth, bool clearColor, Color color)
        {
            Record("Clear", null, null, null, (clearDepth ? "depth " : "") + (clearColor ? "colour " : "") + color);
        }

        internal override void ClearWithSkybox(bool clearDepth, Camera camera)
        {
            Record("ClearWithSkybox", null, null, null, clearDepth ? "depth" : "no depth");
        }

        internal override void PushMatrix() { Record("PushMatrix", null, null, null, ""); }
        internal override void PopMatrix() { Record("PopMatrix", null, null, null, ""); }
        internal override void LoadOrtho() { Record("LoadOrtho", null, null, null, ""); }
        internal override void LoadIdentity() { Record("LoadIdentity", null, null, null, ""); }
        internal override void LoadProjectionMatrix(Matrix4x4 matrix) { Record("LoadProjectionMatrix", null, null, null, ""); }
        internal override void Begin(int mode) { Record("Begin", null, null, null, mode.ToString()); }
        internal override void End() { Record("End", null, null, null, ""); }
        internal override void MultiTexCoord2(int unit, float x, float y) { Record("MultiTexCoord2", null, null, null, unit + " " + x + " " + y); }
        internal override void TexCoord2(float x, float y) { Record("TexCoord2", null, null, null, x + " " + y); }
        internal override void Vertex3(float x, float y, float z) { Record("Vertex3", null, null, null, x + " " + y + " " + z); }

        EffectCall Record(string name, Texture source, RenderTexture destination, Material material, string text)
        {
            var call = new EffectCall { name = name, source = source, destination = destination,
                                        material = material, text = text };
            if (source != null)
                call.sourceAnisoLevel = source.anisoLevel;
            if (material != null)
            {
                call.color = material.color;
                foreach (string property in watchedFloats)
                    call.floats[property] = material.GetFloat(property);
                foreach (string property in watchedVectors)
                    call.vectors[property] = material.GetVector(property);
                foreach (string property in watchedTextures)
                    call.textures[property] = material.GetTexture(property);
            }
            calls.Add(call);
            return call;
        }

        // The calls of one name in order.
        public List<EffectCall> Named(string name)
        {
            return calls.FindAll(call => call.name == name);
        }

        // Every call's name (and text) joined, for a whole sequence in one comparison.
        public string Sequence()
        {
            return Sequence(calls);
        }

        public static string Sequence(List<EffectCall> calls)
        {
            var joined = new StringBuilder();
            foreach (EffectCall call in calls)
            {
                if (joined.Length != 0)
                    joined.Append("; ");
                joined.Append(call.text.Length != 0 ? call.name + " " + call.text : call.name);
            }
            return joined.ToString();
        }
    }

    // Cameras carrying effects, stand-in shaders with the pass counts of the real ones, and the
    // objects a test made, destroyed at its end.
    class EffectScene : System.IDisposable
    {
        public readonly RecordingEffectDevice device = new RecordingEffectDevice();
        readonly List<Object> made = new List<Object>();

        // On an open device, as shaders need one to read their properties and passes, and in a
        // level of no game objects with a 64 x 64 screen.
        public EffectScene()
        {
            VektuTesting.Assert.IsTrue(EffectProbe.NewLevel(), "no headless GL device");
        }

        public GameObject NewCamera()
        {
            var holder = new GameObject("Effect Camera");
            holder.AddComponent<Camera>();
            made.Add(holder);
            return holder;
        }

        public T Add<T>(GameObject holder) where T : Component
        {
            EffectProbe.RegisterRuntimeScript(typeof(T));
            return holder.AddComponent<T>();
        }

        // A shader of that many fixed-function passes; textures other than the main and ramp
        // ones are kept by a material only when its shader declares them.
        public Shader NewShader(string name, int passes, params string[] textureProperties)
        {
            var text = new StringBuilder("Shader \"" + name + "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} " +
                                         "_RampTex (\"Ramp\", 2D) = \"white\" {}");
            foreach (string property in textureProperties)
                text.Append(" " + property + " (\"" + property + "\", 2D) = \"white\" {}");
            text.Append(" } SubShader {");
            for (int i = 0; i < passes; i++)
                text.Append(" Pass { SetTexture [_MainTex] { combine texture } }");
            text.Append(" } }");
            var material = new Material(text.ToString());
            made.Add(material);
            made.Add(material.shader);
            return material.shader;
        }

        public RenderTexture NewTexture(int width, int height)
        {
            var texture = new RenderTexture(width, height, 0);
            made.Add(texture);
            return texture;
        }

        public void Dispose()
        {
            device.Dispose();
            foreach (Object gone in made)
            {
                if (gone != null)
                    Object.DestroyImmediate(gone);
            }
        }
    }
}

namespace VektuTests.ImageEffects
{
    // The messages of a console capture, without the stack trace and source line logged under
    // each.
    static class Logged
    {
        public static List<string> Messages(string console)
        {
            var messages = new List<string>();
            bool atMessage = true;
            foreach (string line in console.Split('\n'))
            {
                if (atMessage && line.Length != 0)
                {
                    messages.Add(line);
                    atMessage = false;
                }
                else if (line.StartsWith("(Filename: "))
                    atMessage = true;
            }
            return messages;
        }
    }

    // Floats worked out in another order than the effect's agree to a few units in the last place.
    static class Near
    {
        const float kTolerance = 1e-5f;

        public static void Equal(float expected, float actual, string message = null)
        {
            VektuTesting.Assert.IsTrue(Mathf.Abs(expected - actual) <= kTolerance * Mathf.Max(1.0f, Mathf.Abs(expected)),
                                       "expected " + expected.ToString("R") + ", was " + actual.ToString("R") +
                                       (message != null ? ": " + message : ""));
        }

        public static void Equal(Vector4 expected, Vector4 actual, string message = null)
        {
            for (int i = 0; i < 4; i++)
                Equal(expected[i], actual[i], "component " + i + " of " + actual + (message != null ? ", " + message : ""));
        }
    }
}
