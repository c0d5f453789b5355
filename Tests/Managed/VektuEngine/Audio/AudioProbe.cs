using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Audio
{
    // Internal calls of the audio tests; their native sides are in AudioProbes.cpp, over one
    // audio manager on the kit's manual output.
    static class AudioProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        // A native clip with no data, as its twin.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip NewClip();
        // The clip becomes a script clip whose samples come from its reader.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool InitUserSound(AudioClip clip, string name, int lengthSamples,
            int channels, int frequency, bool threeD, bool stream);
        // Starts a playback of the clip; false without one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Play(AudioClip clip);
        // Moves the playback to the frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SeekChannel(int frame);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopChannel();
        // Mixes the frames on this thread: the stereo output, interleaved.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float[] Mix(int frames);
        // The clip's samples from the frame on, as many frames as the array holds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetData(AudioClip clip, float[] data, int offsetFrames);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int SampleCount(AudioClip clip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyClip(AudioClip clip);
        // A component of the class on the game object, without the components it asks for.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Component Attach(GameObject gameObject, string className);
        // What the filter's kit unit holds for the parameter.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float KitParameter(Component filter, int index);
        // The room level the zone's kit reverb holds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int KitRoom(AudioReverbZone zone);
        // Plays the source and starts it; its channel's mode, 0 without a channel.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PlaySource(Component source);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopSource(Component source);
        // Whether the script's filter unit belongs to the running kit.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool FilterUnitLive(MonoBehaviour behaviour);
        // One recording device named "Desk", or none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseRecordDevice(bool use);
        // The delay the source's last Play scheduled, in output samples.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ulong ScheduledDelay(AudioSource source);
    }
}
