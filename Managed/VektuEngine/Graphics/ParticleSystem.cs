using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The twin of the engine's modular particle system: its timing, start values and emission
    // rate, its life cycle, and its particles read and written as whole records. The life-cycle
    // calls act on the system and, unless told otherwise, on the systems of its descendants that
    // are reached through game objects that have one.
    public class ParticleSystem : Component
    {
        // One particle as the engine stores it: 80 bytes, the engine's record byte for byte.
        // Rotations are kept in radians and read in degrees.
        [StructLayout(LayoutKind.Sequential)]
        public struct Particle
        {
            const float kRadiansToDegrees = 57.29578f;
            const float kDegreesToRadians = 0.017453292f;

            Vector3 m_Position;
            Vector3 m_Velocity;
            Vector3 m_AnimatedVelocity;
            Vector3 m_AxisOfRotation;
            float m_Rotation;
            float m_AngularVelocity;
            float m_Size;
            Color32 m_Color;
            float m_RandomValue;
            float m_Lifetime;
            float m_StartLifetime;
            float m_EmitAccumulator;

            public Vector3 position { get { return m_Position; } set { m_Position = value; } }
            public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }

            // Degrees.
            public float rotation
            {
                get { return m_Rotation * kRadiansToDegrees; }
                set { m_Rotation = value * kDegreesToRadians; }
            }

            // Degrees per second.
            public float angularVelocity
            {
                get { return m_AngularVelocity * kRadiansToDegrees; }
                set { m_AngularVelocity = value * kDegreesToRadians; }
            }

            public float size { get { return m_Size; } set { m_Size = value; } }
            public Color32 color { get { return m_Color; } set { m_Color = value; } }
            public float randomValue { get { return m_RandomValue; } set { m_RandomValue = value; } }

            // Seconds still to live.
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
        }

        // Seconds between play and the first emission.
        public extern float startDelay
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isPlaying
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool loop
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool playOnAwake
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The playback position in the cycle, in seconds. A value that is not finite is ignored;
        // a negative one is taken as 0.
        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The cycle's length in seconds.
        public extern float duration
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The simulation's speed factor; one that is not a number stands the system still.
        public extern float playbackSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int particleCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool enableEmission
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Particles per second.
        public extern float emissionRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float startSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float startSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Kept as bytes: each channel is clamped to [0, 1] and reads back in steps of 1/255.
        public Color startColor
        {
            get { Color value; INTERNAL_get_startColor(out value); return value; }
            set { Color local = value; INTERNAL_set_startColor(ref local); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_startColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_startColor(ref Color value);

        // Radians.
        public extern float startRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Seconds.
        public extern float startLifetime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float gravityModifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Replaces the particles by the first size records, the whole array when size is
        // negative or beyond it; records with a negative lifetime or a value that is not finite
        // are left out. A null array clears the system.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParticles(Particle[] particles, int size);

        // Copies the first particles into the array from its start, as many as both hold, and
        // returns how many; the rest of the array is left as it was.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetParticles(Particle[] particles);

        // Advances by t seconds at once and leaves the system paused; a negative time or one that
        // is not finite advances nothing.
        public void Simulate(float t)
        {
            Simulate(t, true);
        }

        public void Simulate(float t, bool withChildren)
        {
            ParticleSystem[] systems = Systems(withChildren);
            for (int i = 0; i < systems.Length; ++i)
                systems[i].Internal_Simulate(t);
        }

        // Starts, restarts a stopped system from its beginning or resumes a paused one.
        public void Play()
        {
            Play(true);
        }

        public void Play(bool withChildren)
        {
            CallEach(Systems(withChildren), s_Play);
        }

        // Stops emitting; the particles there are live on.
        public void Stop()
        {
            Stop(true);
        }

        public void Stop(bool withChildren)
        {
            CallEach(Systems(withChildren), s_Stop);
        }

        public void Pause()
        {
            Pause(true);
        }

        public void Pause(bool withChildren)
        {
            CallEach(Systems(withChildren), s_Pause);
        }

        // Removes every particle.
        public void Clear()
        {
            Clear(true);
        }

        public void Clear(bool withChildren)
        {
            CallEach(Systems(withChildren), s_Clear);
        }

        // False only once the system is stopped and its last particle has died.
        public bool IsAlive()
        {
            return IsAlive(true);
        }

        public bool IsAlive(bool withChildren)
        {
            ParticleSystem[] systems = Systems(withChildren);
            for (int i = 0; i < systems.Length; ++i)
                if (systems[i].Internal_IsAlive())
                    return true;
            return false;
        }

        // Emits count particles with the system's next update, a stopped system too; a negative
        // count emits none.
        public void Emit(int count)
        {
            INTERNAL_CALL_Emit(this, count);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Simulate(float t);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Play();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Stop();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Pause();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Clear();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_IsAlive();

        delegate void SystemCall(ParticleSystem system);

        static readonly SystemCall s_Play = system => system.Internal_Play();
        static readonly SystemCall s_Stop = system => system.Internal_Stop();
        static readonly SystemCall s_Pause = system => system.Internal_Pause();
        static readonly SystemCall s_Clear = system => system.Internal_Clear();

        ParticleSystem[] Systems(bool withChildren)
        {
            return withChildren ? GetParticleSystems(this) : new[] { this };
        }

        // In array order; a null array or element raises the null reference there, after the
        // systems before it.
        static void CallEach(ParticleSystem[] systems, SystemCall call)
        {
            for (int i = 0; i < systems.Length; ++i)
                call(systems[i]);
        }

        // The root and the systems below it, depth first in child order; null for a destroyed
        // root.
        static ParticleSystem[] GetParticleSystems(ParticleSystem root)
        {
            if (root == null)
                return null;
            List<ParticleSystem> systems = new List<ParticleSystem>();
            systems.Add(root);
            GetDirectParticleSystemChildrenRecursive(root.transform, systems);
            return systems.ToArray();
        }

        // A child without a system is not descended into.
        static void GetDirectParticleSystemChildrenRecursive(Transform transform, List<ParticleSystem> systems)
        {
            for (int i = 0; i < transform.childCount; ++i)
            {
                Transform child = transform.GetChild(i);
                ParticleSystem system = child.gameObject.GetComponent<ParticleSystem>();
                if (system != null)
                {
                    systems.Add(system);
                    GetDirectParticleSystemChildrenRecursive(child, systems);
                }
            }
        }
    }
}
