using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // Notes each "OnParticleCollision" its game object's scripts hear, with the other object.
    public class ParticleCollisionListener : MonoBehaviour
    {
        public static readonly List<string> log = new List<string>();

        void OnParticleCollision(GameObject other)
        {
            log.Add(name + " <- " + (other != null ? other.name : "null"));
        }
    }

    // A legacy particle bouncing off a collider tells the scripts of both game objects.
    public class ParticleCollisionTests
    {
        [Test]
        public void ABounceTellsTheEmittersScriptsFirstThenTheHitObjectsEachWithTheOther()
        {
            ParticleProbe.UsePhysicsManager();
            var floor = new GameObject("Floor");
            floor.transform.position = new Vector3(0, -0.5f, 0);
            floor.transform.localScale = new Vector3(20, 1, 20);
            floor.AddComponent(typeof(BoxCollider));
            floor.AddComponent(typeof(ParticleCollisionListener));
            var fx = new GameObject("Drops");
            fx.AddComponent("EllipsoidParticleEmitter");
            ParticleEmitter emitter = fx.particleEmitter;
            emitter.emit = false;
            emitter.useWorldSpace = true;
            ParticleProbe.AddMessagingCollider(fx);
            fx.AddComponent(typeof(ParticleCollisionListener));
            ParticleCollisionListener.log.Clear();
            try
            {
                // Reaches the floor's top at y = 0 within the frame; a second one stays high.
                emitter.Emit(new Vector3(0, 0.05f, 0), new Vector3(0, -10, 0), 0.2f, 5, Color.white);
                emitter.Emit(new Vector3(3, 4, 0), new Vector3(0, -10, 0), 0.2f, 5, Color.white);
                ParticleProbe.Frame(0.02f);
                Assert.AreSequenceEqual(new[] { "Drops <- Floor", "Floor <- Drops" },
                                        ParticleCollisionListener.log);
                Particle[] read = emitter.particles;
                Assert.IsTrue(read[0].velocity.y > 0, "bounced: " + read[0].velocity);
            }
            finally
            {
                Object.DestroyImmediate(fx);
                Object.DestroyImmediate(floor);
            }
        }
    }
}
