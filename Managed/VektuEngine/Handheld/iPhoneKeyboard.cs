using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The older name of TouchScreenKeyboard, with the same members over the same one keyboard.
    public sealed class iPhoneKeyboard
    {
        [NonSerialized]
        internal IntPtr keyboardWrapper;

        public iPhoneKeyboard(string text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                              bool multiline, bool secure, bool alert, string textPlaceholder)
        {
            KeyboardOpenArguments arguments = new KeyboardOpenArguments(
                text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
            iPhoneKeyboard_InternalConstructorHelper(ref arguments);
        }

        ~iPhoneKeyboard()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void iPhoneKeyboard_InternalConstructorHelper(ref KeyboardOpenArguments arguments);

        // Frees the native object; the keyboard stays as it is.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        public static iPhoneKeyboard Open(string text)
        {
            return Open(text, TouchScreenKeyboardType.Default, true, false, false, false, "");
        }

        public static iPhoneKeyboard Open(string text, TouchScreenKeyboardType keyboardType)
        {
            return Open(text, keyboardType, true, false, false, false, "");
        }

        public static iPhoneKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                          bool autocorrection)
        {
            return Open(text, keyboardType, autocorrection, false, false, false, "");
        }

        public static iPhoneKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                          bool autocorrection, bool multiline)
        {
            return Open(text, keyboardType, autocorrection, multiline, false, false, "");
        }

        public static iPhoneKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                          bool autocorrection, bool multiline, bool secure)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
        }

        public static iPhoneKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                          bool autocorrection, bool multiline, bool secure, bool alert)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, alert, "");
        }

        public static iPhoneKeyboard Open(string text, TouchScreenKeyboardType keyboardType,
                                          bool autocorrection, bool multiline, bool secure, bool alert,
                                          string textPlaceholder)
        {
            return new iPhoneKeyboard(text, keyboardType, autocorrection, multiline, secure, alert,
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
