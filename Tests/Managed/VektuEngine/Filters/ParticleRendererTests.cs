using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The legacy particle renderer seen from scripts: its mode, scales and texture sheet.
    public class ParticleRendererTests
    {
        [Test]
        public void ValuesAreStoredAsGivenAndMirroredByTheOlderNames()
        {
            var go = new GameObject("Renderer");
            var renderer = (ParticleRenderer)go.AddComponent(typeof(ParticleRenderer));
            try
            {
                renderer.particleRenderMode = ParticleRenderMode.Stretch;
                Assert.AreEqual(ParticleRenderMode.Stretch, renderer.particleRenderMode);
                renderer.particleRenderMode = (ParticleRenderMode)7;
                Assert.AreEqual(7, (int)renderer.particleRenderMode, "stored without a range check");

                // Stored unchanged, negative ones too.
                ParticleEmitterTests.CheckFloat("lengthScale", v => renderer.lengthScale = v,
                                                () => renderer.lengthScale, false);
                ParticleEmitterTests.CheckFloat("velocityScale", v => renderer.velocityScale = v,
                                                () => renderer.velocityScale, false);
                ParticleEmitterTests.CheckFloat("cameraVelocityScale", v => renderer.cameraVelocityScale = v,
                                                () => renderer.cameraVelocityScale, false);
                ParticleEmitterTests.CheckFloat("maxParticleSize", v => renderer.maxParticleSize = v,
                                                () => renderer.maxParticleSize, false);
                renderer.maxPartileSize = 0.25f;
                Assert.AreEqual(0.25f, renderer.maxParticleSize);
                Assert.AreEqual(0.25f, renderer.maxPartileSize);

                renderer.uvAnimationXTile = 0;
                renderer.uvAnimationYTile = -3;
                Assert.AreEqual(1, renderer.uvAnimationXTile, "tiles below 1");
                Assert.AreEqual(1, renderer.uvAnimationYTile);
                renderer.animatedTextureCount = 3;
                Assert.AreEqual(3, renderer.uvAnimationXTile);
                Assert.AreEqual(3, renderer.animatedTextureCount);
                renderer.uvAnimationCycles = -1;
                Assert.AreEqual(0f, renderer.uvAnimationCycles, "negative cycles");
                renderer.uvAnimationCycles = 2.5f;
                renderer.uvAnimationCycles = float.NaN;
                Assert.AreEqual(2.5f, renderer.uvAnimationCycles, "NaN cycles");

                renderer.widthCurve = new AnimationCurve();
                Assert.IsNull(renderer.widthCurve, "widthCurve");
                Assert.IsNull(renderer.heightCurve, "heightCurve");
                Assert.IsNull(renderer.rotationCurve, "rotationCurve");
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void TheSheetsFramesFollowTheTilesUntilReplaced()
        {
            var go = new GameObject("Renderer");
            var renderer = (ParticleRenderer)go.AddComponent(typeof(ParticleRenderer));
            try
            {
                Assert.AreEqual(0, renderer.uvTiles.Length, "no sheet");
                renderer.uvAnimationXTile = 4;
                renderer.uvAnimationYTile = 2;
                Rect[] frames = renderer.uvTiles;
                Assert.AreEqual(8, frames.Length);
                Assert.AreEqual(new Rect(0, 0.5f, 0.25f, 0.5f), frames[0]);
                Assert.AreEqual(new Rect(0.25f, 0, 0.25f, 0.5f), frames[5]);

                var own = new[] { new Rect(0, 0, 1, 1), new Rect(0, 0, 0.5f, 0.5f), new Rect(0.5f, 0.5f, 0.5f, 0.5f) };
                renderer.uvTiles = own;
                Assert.AreSequenceEqual(own, renderer.uvTiles);
                var none = Assert.Throws<NullReferenceException>(() => renderer.uvTiles = null);
                Assert.AreEqual("(null)", none.Message);
                Assert.AreEqual(3, renderer.uvTiles.Length, "kept after the refusal");
                renderer.uvAnimationXTile = 2;
                Assert.AreEqual(4, renderer.uvTiles.Length, "a new tile count builds the sheet again");
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void ADestroyedRendererRaisesTheEmptyNullReferenceAfterTheArrayCheck()
        {
            var go = new GameObject("Renderer");
            var renderer = (ParticleRenderer)go.AddComponent(typeof(ParticleRenderer));
            Object.DestroyImmediate(go);
            Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(() => renderer.uvTiles = null).Message);
            Action[] calls = {
                () => renderer.uvTiles = new Rect[1], () => { Rect[] r = renderer.uvTiles; },
                () => { var m = renderer.particleRenderMode; }, () => renderer.lengthScale = 1,
                () => { int n = renderer.uvAnimationXTile; }, () => renderer.uvAnimationCycles = 1,
                () => { int n = renderer.animatedTextureCount; },
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(calls[i], "call " + i).Message, "call " + i);
        }
    }
}
