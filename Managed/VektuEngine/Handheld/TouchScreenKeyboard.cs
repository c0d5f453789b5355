using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The keyboards the system offers; the system's numbers. Others count as Default.
    public enum TouchScreenKeyboardType
    {
        Default = 0,
        AsciiCapable = 1,
        NumbersAndPunctuation = 2,
        Url = 3,
        NumberPad = 4,
        PhonePad = 5,
        NamePhonePad = 6,
        EmailAddress = 7,
    }

    // What a script keyboard hands its native keyboard when it opens: the two strings, then the
    // type and each flag as a 32-bit number. The same bytes as the native record.
    [StructLayout(LayoutKind.Sequential)]
    struct KeyboardOpenArguments
    {
        public string text;
        public string placeholder;
        public uint keyboardType;
        public uint autocorrection;
        public uint multiline;
        public uint secure;
        public uint alert;

        public KeyboardOpenArguments(string text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure, bool alert, string placeholder)
        {
            this.text = text;
            this.placeholder = placeholder;
            this.keyboardType = (uint)keyboardType;
            this.autocorrection = autocorrection ? 1u : 0u;
            this.multiline = multiline ? 1u : 0u;
            this.secure = secure ? 1u : 0u;
            this.alert = alert ? 1u : 0u;
        }
    }

    // The on-screen keyboard with the engine's input line above it. There is one keyboard for the
    // process: every object opened drives it, and active, done and visible are its flags, the
    // same for every object. Nothing of it is drawn on a desktop, where the window takes the
    // typing while the keyboard is up and Return finishes it.
    public sealed class TouchScreenKeyboard
    {
        [NonSerialized]
        internal IntPtr keyboardWrapper;

        public TouchScreenKeyboard(string text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                   bool multiline, bool secure, bool alert, string textPlaceholder)
        {
            KeyboardOpenArguments arguments = new KeyboardOpenArguments(
                text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
            TouchScreenKeyboard_InternalConstructorHelper(ref arguments);
        }

        ~TouchScreenKeyboard()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void TouchScreenKeyboard_InternalConstructorHelper(ref KeyboardOpenArguments arguments);

        // Frees the native object; the keyboard stays as it is.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        public static TouchScreenKeyboard Open(string text)
        {
            return Open(text, TouchScreenKeyboardType.Default, true, false, false, false, "");
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType)
        {
            return Open(text, keyboardType, true, false, false, false, "");
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection)
        {
            return Open(text, keyboardType, autocorrection, false, false, false, "");
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline)
        {
            return Open(text, keyboardType, autocorrection, multiline, false, false, "");
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, alert, "");
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               string textPlaceholder)
        {
            return new TouchScreenKeyboard(text, keyboardType, autocorrection, multiline, secure, alert,
                                           textPlaceholder);
        }

        // The text typed so far (or set); "" once destroyed.
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Hides the one-line input line of keyboards opened from now on, where the keyboard has a
        // return key to finish with.
        public static extern bool hideInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Setting true opens the keyboard again with this object's options.
        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The player finished, or the keyboard was put away.
        public extern bool done
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool autorotateToPortrait
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToPortraitUpsideDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeLeft
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeRight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Where the keyboard covers the view, in points from the top left; zero while hidden.
        public static extern Rect area
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool visible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
