using VektuEngine;

// The one way the image effects reach the graphics device: support queries, temporary textures,
// blits and immediate-mode drawing. Tests put a recorder in its place.
internal class EffectDevice
{
    // GL's primitive mode of four-corner quads.
    internal const int kQuads = 7;

    private static EffectDevice s_Current = new EffectDevice();

    internal static EffectDevice Current
    {
        get { return s_Current; }
        set { s_Current = value ?? new EffectDevice(); }
    }

    internal virtual bool SupportsImageEffects { get { return SystemInfo.supportsImageEffects; } }
    internal virtual bool SupportsRenderTextures { get { return SystemInfo.supportsRenderTextures; } }

    internal virtual bool SupportsRenderTextureFormat(RenderTextureFormat format)
    {
        return SystemInfo.SupportsRenderTextureFormat(format);
    }

    // Asked and able: a device without high-dynamic-range targets renders in 8 bits.
    internal virtual bool RendersHdr(Camera camera)
    {
        return camera.hdr;
    }

    internal virtual bool IsSupported(Shader shader)
    {
        return shader.isSupported;
    }

    // Negative in y for a texture stored upside down.
    internal virtual Vector2 TexelSize(Texture texture)
    {
        return texture.texelSize;
    }

    internal virtual RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format)
    {
        return RenderTexture.GetTemporary(width, height, depthBuffer, format);
    }

    internal virtual void ReleaseTemporary(RenderTexture texture)
    {
        RenderTexture.ReleaseTemporary(texture);
    }

    internal virtual RenderTexture Active
    {
        get { return RenderTexture.active; }
        set { RenderTexture.active = value; }
    }

    internal virtual void Blit(Texture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination);
    }

    internal virtual void Blit(Texture source, RenderTexture destination, Material material)
    {
        Graphics.Blit(source, destination, material);
    }

    // One pass of the material only; a null source leaves its main texture as it was.
    internal virtual void Blit(Texture source, RenderTexture destination, Material material, int pass)
    {
        Graphics.Blit(source, destination, material, pass);
    }

    internal virtual void BlitMultiTap(Texture source, RenderTexture destination, Material material, Vector2[] offsets)
    {
        Graphics.BlitMultiTap(source, destination, material, offsets);
    }

    internal virtual bool SetPass(Material material, int pass)
    {
        return material.SetPass(pass);
    }

    internal virtual void DrawMeshNow(Mesh mesh, Matrix4x4 matrix)
    {
        Graphics.DrawMeshNow(mesh, matrix);
    }

    internal virtual void Clear(bool clearDepth, bool clearColor, Color color)
    {
        GL.Clear(clearDepth, clearColor, color);
    }

    internal virtual void ClearWithSkybox(bool clearDepth, Camera camera)
    {
        GL.ClearWithSkybox(clearDepth, camera);
    }

    internal virtual void PushMatrix() { GL.PushMatrix(); }
    internal virtual void PopMatrix() { GL.PopMatrix(); }
    internal virtual void LoadOrtho() { GL.LoadOrtho(); }
    internal virtual void LoadIdentity() { GL.LoadIdentity(); }
    internal virtual void LoadProjectionMatrix(Matrix4x4 matrix) { GL.LoadProjectionMatrix(matrix); }
    internal virtual void Begin(int mode) { GL.Begin(mode); }
    internal virtual void End() { GL.End(); }
    internal virtual void TexCoord2(float x, float y) { GL.TexCoord2(x, y); }
    internal virtual void MultiTexCoord2(int unit, float x, float y) { GL.MultiTexCoord2(unit, x, y); }
    internal virtual void Vertex3(float x, float y, float z) { GL.Vertex3(x, y, z); }
}
