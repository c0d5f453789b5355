using System;
using VektuEngine;
using VektuTesting;

namespace ExplosionTests
{
    // An explosion for the particle-layer tests: every standard sub-effect (and the carried
    // ones), initialised at the base size with a time scale of 2, an upward bias of 0.25 and
    // particles in local space; each sub-effect's working values are then set by the test.
    static class ParticleLayerScene
    {
        public static readonly Color kColor = new Color(0.8f, 0.4f, 0.2f, 0.6f);
        public static readonly Vector3 kVelocity = new Vector3(1, 2, 3);
        public static readonly Vector3 kOffset = new Vector3(0, 1, 0);

        public static Blaster Make(params Type[] carried)
        {
            var go = new GameObject("Explosion");
            go.transform.position = new Vector3(0, 0, 10);
            go.active = false;
            foreach (Type type in carried)
                go.AddComponent(type);
            var blaster = go.AddComponent<Blaster>();
            blaster.explodeOnStart = false;
            blaster.size = Blaster.kBaseSize;
            blaster.duration = 2 * Blaster.kBaseDuration;
            blaster.upwardsBias = 0.25f;
            blaster.useWorldSpace = false;
            blaster.color = new Color(0, 0, 0, 0);
            go.active = true;
            blaster.UpdateComponents();
            return blaster;
        }

        // The working values the layer tables start from: size 2, duration 4, detail 1.
        public static void Work(BlasterComponent sub)
        {
            sub.size = 2;
            sub.duration = 4;
            sub.detail = 1;
            sub.color = kColor;
            sub.velocity = kVelocity;
            sub.force = new Vector3(0, -1, 0);
            sub.localPosition = kOffset;
            sub.explodeDelayMin = 0;
            sub.explodeDelayMax = 0;
        }

        public struct Layer
        {
            public BlasterBurstEmitter emitter;
            public string name;
            public Material material;
            public float duration, durationVariation, count, particleSize, sizeVariation, startRadius;
            public Vector3 velocity;
            public float timeScale, detail;
            public Color color;
        }

        public static void Check(Layer layer, Transform parent)
        {
            BlasterBurstEmitter e = layer.emitter;
            string n = layer.name;
            Assert.IsTrue(e != null, n + ": built");
            Assert.AreEqual(n, e.gameObject.name);
            Assert.IsTrue(e.transform.parent == parent, n + ": parent");
            Assert.IsTrue(ReferenceEquals(layer.material, e.material), n + ": material");
            ExplosionScene.Near(layer.duration, e.duration, n + ": duration");
            ExplosionScene.Near(layer.durationVariation, e.durationVariation, n + ": duration variation");
            ExplosionScene.Near(layer.count, e.count, n + ": count");
            ExplosionScene.Near(layer.particleSize, e.particleSize, n + ": particle size");
            ExplosionScene.Near(layer.sizeVariation, e.sizeVariation, n + ": size variation");
            ExplosionScene.Near(layer.startRadius, e.startRadius, n + ": start radius");
            ExplosionScene.Near(layer.velocity, e.velocity, n + ": velocity");
            ExplosionScene.Near(layer.timeScale, e.timeScale, n + ": time scale");
            ExplosionScene.Near(layer.detail, e.detail, n + ": detail");
            ExplosionScene.Near(layer.color, e.color, n + ": colour");
            Assert.AreEqual(2f, e.size, n + ": size");
        }
    }
}
