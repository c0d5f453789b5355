using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace VektuEngine
{
    // A console writer that hands managed console output to the engine console.
    public sealed class VektuLogWriter : TextWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void WriteStringToVektuLog(string text);

        // Installs a new writer as the console's output.
        public static void Init()
        {
            Console.SetOut(new VektuLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        public override void Write(char value)
        {
            WriteStringToVektuLog(value.ToString());
        }

        public override void Write(string value)
        {
            WriteStringToVektuLog(value);
        }
    }
}
