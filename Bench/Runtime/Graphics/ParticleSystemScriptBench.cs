namespace VektuBench.ParticleSystems
{
    // The script side of ParticleSystemScriptBench.cpp: the calls measured.
    public static class ScriptCalls
    {
        public static int Get(VektuEngine.ParticleSystem system, VektuEngine.ParticleSystem.Particle[] particles)
        {
            return system.GetParticles(particles);
        }

        public static int Set(VektuEngine.ParticleSystem system, VektuEngine.ParticleSystem.Particle[] particles)
        {
            system.SetParticles(particles, -1);
            return system.particleCount;
        }
    }
}
