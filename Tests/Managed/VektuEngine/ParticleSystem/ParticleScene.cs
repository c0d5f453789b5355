using System;
using System.Collections.Generic;
using VektuEngine;
using Object = VektuEngine.Object;

namespace VektuTests.ParticleSystems
{
    // Game objects of one test, destroyed when it ends. Its systems start stopped and empty, with
    // a constant emission and a fixed step of the time manager's.
    sealed class ParticleScene : IDisposable
    {
        readonly List<GameObject> m_Objects = new List<GameObject>();

        public GameObject Add(string name, Transform parent = null)
        {
            var go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent;
            m_Objects.Add(go);
            return go;
        }

        // A stopped system without particles, emitting rate a second once played.
        public ParticleSystem AddSystem(string name, Transform parent = null, float rate = 10f)
        {
            var system = (ParticleSystem)Add(name, parent).AddComponent(typeof(ParticleSystem));
            system.Stop(false);
            system.Clear(false);
            system.emissionRate = rate;
            return system;
        }

        public void Dispose()
        {
            for (int i = m_Objects.Count - 1; i >= 0; --i)
                if (m_Objects[i] != null)
                    Object.DestroyImmediate(m_Objects[i]);
        }
    }
}
