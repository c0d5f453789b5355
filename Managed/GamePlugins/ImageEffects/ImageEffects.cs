using VektuEngine;

// Blits shared by the first-generation effects.
public class ImageEffects
{
    internal const string kRotationProperty = "_RotationMatrix";
    internal const string kCenterRadiusProperty = "_CenterRadius";
    internal const string kAngleProperty = "_Angle";

    // Draws the source rotated by `angle` degrees about `center` within `radius` (texture
    // coordinates); an upside-down source mirrors the centre and turns the other way.
    public static void RenderDistortion(Material material, RenderTexture source, RenderTexture destination,
                                        float angle, Vector2 center, Vector2 radius)
    {
        if (EffectDevice.Current.TexelSize(source).y < 0.0f)
        {
            center.y = 1.0f - center.y;
            angle = -angle;
        }
        Matrix4x4 rotation = Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(0.0f, 0.0f, angle), Vector3.one);
        material.SetMatrix(kRotationProperty, rotation);
        material.SetVector(kCenterRadiusProperty, new Vector4(center.x, center.y, radius.x, radius.y));
        material.SetFloat(kAngleProperty, angle * 0.0174532924f);
        EffectDevice.Current.Blit(source, destination, material);
    }

    public static void Blit(RenderTexture source, RenderTexture destination)
    {
        EffectDevice.Current.Blit(source, destination);
    }

    public static void BlitWithMaterial(Material material, RenderTexture source, RenderTexture destination)
    {
        EffectDevice.Current.Blit(source, destination, material);
    }
}
