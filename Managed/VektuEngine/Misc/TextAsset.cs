using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // A text or a block of bytes imported from a file.
    public class TextAsset : Object
    {
        // The content as UTF-8 text up to its first zero byte; empty when it is not UTF-8.
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Every byte of the content.
        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public override string ToString()
        {
            return text;
        }
    }
}
