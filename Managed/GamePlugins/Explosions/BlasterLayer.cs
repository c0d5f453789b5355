using VektuEngine;

// What the explosion's particle-layer sub-effects share: each visual layer is a child object of
// the sub-effect with a burst emitter of its own, built once and rewritten before every burst.
internal static class BlasterLayer
{
    // A new child of the sub-effect named for the layer, with its burst emitter drawing in the
    // material; null, reported, when the emitter cannot be added.
    internal static BlasterBurstEmitter Build(BlasterComponent owner, string name, Material material,
                                              bool identityRotation, bool atLocalPosition)
    {
        var layer = new GameObject(name);
        var emitter = layer.AddComponent("BlasterBurstEmitter") as BlasterBurstEmitter;
        if (emitter == null)
        {
            Debug.LogWarning(owner.GetType().Name + ": the layer " + name + " could not get its burst emitter");
            Object.Destroy(layer);
            return null;
        }
        layer.transform.parent = owner.transform;
        if (identityRotation)
            layer.transform.localRotation = Quaternion.identity;
        if (atLocalPosition)
            layer.transform.localPosition = owner.localPosition;
        emitter.material = material;
        return emitter;
    }

    // The layer at the sub-effect's offset scaled by its size, with the sub-effect's delays and
    // size.
    internal static void Place(BlasterComponent owner, BlasterBurstEmitter layer)
    {
        layer.transform.localPosition = owner.localPosition * owner.size;
        layer.explodeDelayMin = owner.explodeDelayMin;
        layer.explodeDelayMax = owner.explodeDelayMax;
        layer.size = owner.size;
    }

    // Turned towards the main camera, if there is one, then moved to the offset before the
    // sub-effect.
    internal static void FaceCamera(BlasterBurstEmitter layer, Vector3 offset)
    {
        Camera camera = Camera.main;
        if (camera != null)
            layer.transform.LookAt(camera.transform);
        layer.transform.localPosition = offset;
    }

    internal static void Set(BlasterBurstEmitter layer, float duration, float durationVariation, float count,
                             float particleSize, float sizeVariation, float startRadius)
    {
        layer.duration = duration;
        layer.durationVariation = durationVariation;
        layer.count = count;
        layer.particleSize = particleSize;
        layer.sizeVariation = sizeVariation;
        layer.startRadius = startRadius;
    }

    // The five explicit colour keys, used from now on.
    internal static void Keys(BlasterBurstEmitter layer, Color k0, Color k1, Color k2, Color k3, Color k4)
    {
        layer.colorAnimation = new[] { k0, k1, k2, k3, k4 };
        layer.useExplicitColorAnimation = true;
    }

    internal static Color WithAlpha(Color color, float alpha)
    {
        color.a = alpha;
        return color;
    }

    internal static void Fire(BlasterBurstEmitter layer, bool draw)
    {
        if (layer != null && draw)
            layer.Explode();
    }
}
