using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Graphics
{
    // What the material and shader tests cannot read or make through scripts, on the device of
    // GraphicsProbe.NewLevel (MaterialProbes.cpp).
    static class MaterialProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetSoftVegetation(bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NativePropertyIndex(string name);
        // The material's float of the name interned from its UTF-8 text.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float NativeFloat(Material material, string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader CurrentPassShader();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasCurrentPassChannels();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ForgetCurrentPass();
        // "name rows x cols: values" per entry, joined by "; "; "released" once released.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string DescribeBlock(MaterialPropertyBlock block);
        // The renderer keeps a copy of the block's properties.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GiveBlockToRenderer(Renderer renderer, MaterialPropertyBlock block);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string DescribeRendererBlock(Renderer renderer);
        // A native reference of its own on the block, given up by DescribeAndReleaseKeptBlocks,
        // which describes each kept block followed by "|".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void KeepBlock(MaterialPropertyBlock block);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string DescribeAndReleaseKeptBlocks();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern long KeywordMask();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GlobalFloat(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector4 GlobalVector(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 GlobalMatrix(string name);
        // -1 without a global texture of that name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GlobalTexGen(string name);
        // "identity", the matrix property's name, or "none" without a global texture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GlobalTexMatrix(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GlobalTextureID(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int TextureID(Texture texture);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture MakeRenderTexture(int width, int height);
        // A fresh frame in pixel space cleared to black; then a quad over the surface drawn with
        // the pass set up last, and its centre pixel.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginPixelFrame();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32 DrawQuadAndReadCentre();
        // The sub-shader the vertex-lit path draws with.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ActiveSubShader(Shader shader);
        // A shader of the built-in resources under that name, until DropBuiltinShaders.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader AddBuiltinShader(string resourceName, string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DropBuiltinShaders();
        // Lists the shader under the name in the shader name map.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MapShaderName(Shader shader, string name);
        // The text of a shader of that name with one unlit pass of that colour per entry of
        // passes (its extra pass state), in the queue.
        public static string ShaderText(string name, string queue, params string[] passes)
        {
            string text = "Shader \"" + name + "\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) " +
                          "_MainTex (\"Base\", 2D) = \"white\" {} _Shininess (\"Shine\", Float) = 0.5 } " +
                          "SubShader { Tags { \"Queue\"=\"" + queue + "\" \"RenderType\"=\"Opaque\" } ";
            foreach (string pass in passes)
                text += "Pass { " + pass + " Lighting Off SetTexture [_MainTex] { constantColor [_Color] combine constant } } ";
            return text + "} }";
        }
    }
}
