using VektuEngine;

// The explosion's default materials, one per kind, made on first use and shared by every
// explosion of the process; a destroyed one is made again. A shader that is not there is
// reported once and gives no material; a texture resource that is missing, or not a 2D texture,
// gives a material without a texture.
internal class BlasterDefaultMaterials
{
    internal const string kAdditiveShader = "Particles/Additive";
    internal const string kAlphaBlendedShader = "Particles/Alpha Blended";
    internal const string kRefractionShader = "Effects/Heat Refraction";
    // The colour property of both particle shaders, and the refraction shader's texture.
    internal const string kTintProperty = "_TintColor";
    internal const string kRefractionTextureProperty = "_BumpMap";
    // The refraction shader's distortion strength, which the heat wave lowers as it spreads.
    internal const string kDistortionProperty = "_BumpAmt";

    // One kind: where its material comes from and what it sets.
    internal class Kind
    {
        internal readonly string name;
        internal readonly string shaderName;
        internal readonly string texturePath;
        internal readonly bool tinted;
        internal readonly Color tint;
        // Which half of a two-frame atlas the kind shows: 0 the left, 1 the right, -1 the whole
        // texture.
        internal readonly int atlasHalf;
        internal Material cached;
        internal bool reportedMissingShader;

        internal Kind(string name, string shaderName, string texturePath, bool tinted, Color tint, int atlasHalf)
        {
            this.name = name;
            this.shaderName = shaderName;
            this.texturePath = texturePath;
            this.tinted = tinted;
            this.tint = tint;
            this.atlasHalf = atlasHalf;
        }
    }

    static readonly Color kShockwaveGrey = new Color(0.1f, 0.1f, 0.1f, 1.0f);

    internal static readonly Kind fireballA = Particle("Blaster Fireball A", kAdditiveShader, "Effects/Fireball", Color.white, 0);
    internal static readonly Kind fireballB = Particle("Blaster Fireball B", kAdditiveShader, "Effects/Fireball", Color.white, 1);
    internal static readonly Kind smokeA = Particle("Blaster Smoke A", kAlphaBlendedShader, "Effects/Smoke", Color.white, 0);
    internal static readonly Kind smokeB = Particle("Blaster Smoke B", kAlphaBlendedShader, "Effects/Smoke", Color.white, 1);
    internal static readonly Kind sparks = Particle("Blaster Sparks", kAdditiveShader, "Effects/Sparks", Color.white, -1);
    internal static readonly Kind shockwave = Particle("Blaster Shockwave", kAdditiveShader, "Effects/Shockwave", kShockwaveGrey, -1);
    internal static readonly Kind glow = Particle("Blaster Glow", kAdditiveShader, "Effects/Glow", Color.white, -1);
    internal static readonly Kind heatwave = new Kind("Blaster Heatwave", kRefractionShader, "Effects/Heatwave", false, Color.white, -1);

    static Kind Particle(string name, string shaderName, string texturePath, Color tint, int atlasHalf)
    {
        return new Kind(name, shaderName, texturePath, true, tint, atlasHalf);
    }

    // The kind's cached material, made when it is missing; null when its shader is not there.
    internal static Material Get(Kind kind)
    {
        if (kind.cached == null)
            kind.cached = Make(kind);
        return kind.cached;
    }

    static Material Make(Kind kind)
    {
        Shader shader = Shader.Find(kind.shaderName);
        if (shader == null)
        {
            if (!kind.reportedMissingShader)
                Debug.LogWarning("Blaster: no shader \"" + kind.shaderName + "\" for the material " + kind.name);
            kind.reportedMissingShader = true;
            return null;
        }
        var material = new Material(shader);
        material.name = kind.name;
        Texture2D texture = Resources.Load(kind.texturePath) as Texture2D;
        if (!kind.tinted)
        {
            material.SetTexture(kRefractionTextureProperty, texture);
            return material;
        }
        material.SetColor(kTintProperty, kind.tint);
        material.mainTexture = texture;
        if (kind.atlasHalf >= 0)
            material.mainTextureScale = new Vector2(0.5f, 1.0f);
        if (kind.atlasHalf == 1)
            material.mainTextureOffset = new Vector2(0.5f, 0.0f);
        return material;
    }
}
