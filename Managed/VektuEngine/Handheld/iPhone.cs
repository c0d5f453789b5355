using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The models the player tells apart, named after their machine names (the family where
    // several machines share one); Unknown on any other machine.
    public enum iPhoneGeneration
    {
        Unknown = 0,
        iPhone1_1 = 1,
        iPhone1_2 = 2,
        iPhone2_1 = 3,
        iPod1_1 = 4,
        iPod2_1 = 5,
        iPod3_1 = 6,
        iPad1_1 = 7,
        iPhone3 = 8,
        iPod4_1 = 9,
        iPad2 = 10,
        iPhone4_1 = 11,
        iPad3 = 12,
    }

    // The device's generation and the backup marks of files.
    public sealed class iPhone
    {
        public static extern iPhoneGeneration generation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Keeps the file or folder out of the device's backups.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNoBackupFlag(string path);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetNoBackupFlag(string path);
    }
}
