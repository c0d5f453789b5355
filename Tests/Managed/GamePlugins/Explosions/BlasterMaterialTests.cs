using System;
using VektuEngine;
using VektuTesting;
using VektuTests.Explosions;
using Object = VektuEngine.Object;

namespace ExplosionTests
{
    // The eight default materials.
    public partial class BlasterTests
    {
        struct MaterialKind
        {
            public string name, shader, texture;
            public Func<Material> get;
            public Color tint;
            public Vector2 scale, offset;
        }

        static readonly Vector2 kHalf = new Vector2(0.5f, 1);
        static readonly Vector2 kRightHalf = new Vector2(0.5f, 0);
        static readonly Color kGrey = new Color(0.1f, 0.1f, 0.1f, 1);

        static readonly MaterialKind[] kKinds = {
            new MaterialKind { name = "Blaster Fireball A", shader = "Particles/Additive", texture = "Effects/Fireball",
                               get = Blaster.DefaultFireballAMaterial, tint = Color.white, scale = kHalf, offset = Vector2.zero },
            new MaterialKind { name = "Blaster Fireball B", shader = "Particles/Additive", texture = "Effects/Fireball",
                               get = Blaster.DefaultFireballBMaterial, tint = Color.white, scale = kHalf, offset = kRightHalf },
            new MaterialKind { name = "Blaster Smoke A", shader = "Particles/Alpha Blended", texture = "Effects/Smoke",
                               get = Blaster.DefaultSmokeAMaterial, tint = Color.white, scale = kHalf, offset = Vector2.zero },
            new MaterialKind { name = "Blaster Smoke B", shader = "Particles/Alpha Blended", texture = "Effects/Smoke",
                               get = Blaster.DefaultSmokeBMaterial, tint = Color.white, scale = kHalf, offset = kRightHalf },
            new MaterialKind { name = "Blaster Sparks", shader = "Particles/Additive", texture = "Effects/Sparks",
                               get = Blaster.DefaultSparksMaterial, tint = Color.white, scale = Vector2.one, offset = Vector2.zero },
            new MaterialKind { name = "Blaster Shockwave", shader = "Particles/Additive", texture = "Effects/Shockwave",
                               get = Blaster.DefaultShockwaveMaterial, tint = kGrey, scale = Vector2.one, offset = Vector2.zero },
            new MaterialKind { name = "Blaster Glow", shader = "Particles/Additive", texture = "Effects/Glow",
                               get = Blaster.DefaultGlowMaterial, tint = Color.white, scale = Vector2.one, offset = Vector2.zero },
        };

        static void DestroyDefaultMaterials()
        {
            foreach (MaterialKind kind in kKinds)
                Object.DestroyImmediate(kind.get());
            Object.DestroyImmediate(Blaster.DefaultHeatwaveMaterial());
        }

        static Texture2D[] UseTextureResources(params string[] paths)
        {
            var textures = new Texture2D[paths.Length];
            for (int i = 0; i < paths.Length; i++)
            {
                textures[i] = new Texture2D(8, 8);
                textures[i].name = paths[i];
            }
            // The table holds its paths in lower case, as the main data file does.
            var lowered = new string[paths.Length];
            for (int i = 0; i < paths.Length; i++)
                lowered[i] = paths[i].ToLowerInvariant();
            ExplosionProbe.UseResources(lowered, textures);
            return textures;
        }

        [Test]
        public void EachDefaultMaterialHasItsShaderTextureTintAndAtlasHalf()
        {
            using (new ExplosionScene())
            {
                DestroyDefaultMaterials();
                UseTextureResources("Effects/Fireball", "Effects/Smoke", "Effects/Sparks", "Effects/Shockwave",
                                    "Effects/Glow", "Effects/Heatwave");
                foreach (MaterialKind kind in kKinds)
                {
                    Material material = kind.get();
                    Assert.IsTrue(material != null, kind.name);
                    Assert.AreEqual(kind.name, material.name);
                    Assert.IsTrue(material.shader == Shader.Find(kind.shader), kind.name + " shader");
                    Assert.IsTrue(material.mainTexture != null, kind.name + " texture");
                    Assert.AreEqual(kind.texture, material.mainTexture.name, kind.name);
                    ExplosionScene.Near(kind.tint, material.GetColor("_TintColor"), kind.name + " tint");
                    Assert.AreEqual(kind.scale, material.mainTextureScale, kind.name + " scale");
                    Assert.AreEqual(kind.offset, material.mainTextureOffset, kind.name + " offset");
                }
                Material heat = Blaster.DefaultHeatwaveMaterial();
                Assert.AreEqual("Blaster Heatwave", heat.name);
                Assert.IsTrue(heat.shader == Shader.Find("Effects/Heat Refraction"));
                Assert.IsTrue(heat.HasProperty("_BumpAmt"), "the distortion the heat wave sets");
                Assert.AreEqual("Effects/Heatwave", heat.GetTexture("_BumpMap").name);
                Assert.IsTrue(heat.mainTexture == null, "the texture is the refraction shader's own");
                DestroyDefaultMaterials();
            }
        }

        [Test]
        public void DefaultMaterialsAreMadeOnceSharedAndMadeAgainOnceDestroyed()
        {
            using (new ExplosionScene())
            {
                foreach (MaterialKind kind in kKinds)
                {
                    Material first = kind.get();
                    Assert.IsTrue(ReferenceEquals(first, kind.get()), kind.name + " shared");
                    Object.DestroyImmediate(first);
                    Material again = kind.get();
                    Assert.IsTrue(again != null && !ReferenceEquals(first, again), kind.name + " made again");
                }
                Blaster a = MakeExplosion(null);
                Blaster b = MakeExplosion(null);
                Assert.IsTrue(ReferenceEquals(a.fireballAMaterial, b.fireballAMaterial));
                Assert.IsTrue(ReferenceEquals(a.shockwaveMaterial, Blaster.DefaultShockwaveMaterial()));
                Assert.IsTrue(ReferenceEquals(a.heatwaveMaterial, Blaster.DefaultHeatwaveMaterial()));
            }
        }

        [Test]
        public void AMissingOrWrongTextureResourceGivesAMaterialWithoutATexture()
        {
            using (new ExplosionScene())
            {
                DestroyDefaultMaterials();
                Assert.IsTrue(Blaster.DefaultGlowMaterial().mainTexture == null, "no resource");
                Assert.IsTrue(Blaster.DefaultHeatwaveMaterial().GetTexture("_BumpMap") == null, "no heat-wave resource");
                var notATexture = new Material(Shader.Find("Particles/Additive"));
                ExplosionProbe.UseResources(new[] { "effects/sparks" }, new Object[] { notATexture });
                Assert.IsTrue(Blaster.DefaultSparksMaterial().mainTexture == null, "not a 2D texture");
                DestroyDefaultMaterials();
            }
        }

        [Test]
        public void WithoutImageEffectsThereIsNoHeatWaveMaterial()
        {
            using (new ExplosionScene())
            {
                ExplosionProbe.SetImageEffectSupport(false);
                Assert.IsTrue(Blaster.DefaultHeatwaveMaterial() == null);
                Blaster blaster = MakeExplosion(null);
                Assert.IsTrue(blaster.heatwaveMaterial == null);
                Assert.IsTrue(blaster.glowMaterial != null);
            }
        }

        [Test]
        public void AShaderNotFoundIsReportedOnceAndLeavesThatMaterialEmpty()
        {
            using (new ExplosionScene())
            {
                DestroyDefaultMaterials();
                Shader additive = Shader.Find("Particles/Additive");
                ExplosionProbe.UnmapShader(additive);
                try
                {
                    Blaster blaster = null;
                    string console = ExplosionScene.Console(() => blaster = MakeExplosion(null));
                    Assert.IsTrue(blaster.fireballAMaterial == null && blaster.glowMaterial == null);
                    Assert.IsTrue(blaster.smokeAMaterial != null, "the other shader is there");
                    Assert.IsTrue(console.Contains("Blaster: no shader \"Particles/Additive\" for the material Blaster Fireball A"),
                                  console);
                    string again = ExplosionScene.Console(() => MakeExplosion(null));
                    Assert.IsFalse(again.Contains("Blaster Fireball A"), "once: " + again);
                }
                finally
                {
                    ExplosionProbe.MapShader(additive, "Particles/Additive");
                }
                Assert.IsTrue(Blaster.DefaultFireballAMaterial() != null, "found again");
            }
        }
    }
}
