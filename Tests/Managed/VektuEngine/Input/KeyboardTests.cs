using System.Reflection;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Devices
{
    public class KeyboardTests
    {
        public KeyboardTests()
        {
            DeviceProbe.Restart();
        }

        static void Destroy(object keyboard)
        {
            keyboard.GetType().GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic)
                .Invoke(keyboard, null);
        }

        [Test]
        public void AKeyboardOpensComesOnScreenAndFinishesWithTheTypedText()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("Jo", TouchScreenKeyboardType.Default);
            Assert.AreEqual("Jo", keyboard.text, "before any typing");
            Assert.IsTrue(keyboard.active);
            Assert.IsFalse(keyboard.done);
            Assert.IsFalse(TouchScreenKeyboard.visible, "until the keyboard is on screen");
            Assert.AreEqual(new Rect(0, 0, 0, 0), TouchScreenKeyboard.area);

            DeviceProbe.Deliver();
            Assert.IsTrue(TouchScreenKeyboard.visible);
            Assert.AreEqual(new Rect(0, 264, 320, 216), TouchScreenKeyboard.area, "a phone keyboard at the bottom");

            DeviceProbe.TypeText("e");
            DeviceProbe.PressReturn();
            DeviceProbe.Deliver();
            Assert.IsTrue(keyboard.done);
            Assert.IsFalse(keyboard.active);
            Assert.IsFalse(TouchScreenKeyboard.visible);
            Assert.AreEqual("Joe", keyboard.text);
            Assert.AreEqual(new Rect(0, 0, 0, 0), TouchScreenKeyboard.area, "zero once hidden");

            keyboard.active = true;
            Assert.IsFalse(keyboard.done, "open again");
            Assert.AreEqual("Joe", keyboard.text);
            keyboard.active = false;
            Assert.IsTrue(keyboard.done);
            Assert.AreEqual("Joe", keyboard.text, "kept after a hide");
        }

        [Test]
        public void AMultiLineKeyboardFinishesOnReturnToo()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("a", TouchScreenKeyboardType.Default, false, true);
            DeviceProbe.Deliver();
            DeviceProbe.TypeText("bc");
            DeviceProbe.PressReturn();
            DeviceProbe.Deliver();
            Assert.IsTrue(keyboard.done);
            Assert.AreEqual("abc", keyboard.text);
        }

        [Test]
        public void EveryKeyboardObjectSharesTheOneKeyboard()
        {
            TouchScreenKeyboard first = TouchScreenKeyboard.Open("first");
            DeviceProbe.Deliver();
            iPhoneKeyboard second = iPhoneKeyboard.Open("second", TouchScreenKeyboardType.NumberPad);
            Assert.IsFalse(first.done, "the second's flags");
            Assert.IsTrue(first.active);
            Assert.AreEqual("second", second.text);
            DeviceProbe.Deliver();
            Assert.IsTrue(iPhoneKeyboard.visible && TouchScreenKeyboard.visible);
            DeviceProbe.TypeText("7");
            DeviceProbe.PressReturn();
            DeviceProbe.Deliver();
            Assert.IsTrue(first.done && second.done);
            Assert.AreEqual("second7", second.text);
        }

        [Test]
        public void ADestroyedKeyboardReadsEmptyAndIgnoresWrites()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("kept");
            TouchScreenKeyboard other = TouchScreenKeyboard.Open("other");
            Destroy(keyboard);
            Destroy(keyboard);
            Assert.AreEqual("", keyboard.text);
            Assert.IsFalse(keyboard.active);
            Assert.IsFalse(keyboard.done);
            keyboard.text = "ignored";
            keyboard.active = false;
            Assert.IsTrue(other.active, "the keyboard stays as it was");
            Assert.AreEqual("other", other.text);

            iPhoneKeyboard legacy = iPhoneKeyboard.Open("legacy");
            Destroy(legacy);
            Assert.AreEqual("", legacy.text);
        }

        [Test]
        public void TheStaticWishesAreStored()
        {
            TouchScreenKeyboard.hideInput = true;
            Assert.IsTrue(TouchScreenKeyboard.hideInput);
            Assert.IsTrue(iPhoneKeyboard.hideInput, "one setting for both classes");
            TouchScreenKeyboard.hideInput = false;

            TouchScreenKeyboard.autorotateToPortrait = true;
            TouchScreenKeyboard.autorotateToLandscapeRight = true;
            iPhoneKeyboard.autorotateToLandscapeLeft = true;
            Assert.IsTrue(TouchScreenKeyboard.autorotateToPortrait);
            Assert.IsFalse(TouchScreenKeyboard.autorotateToPortraitUpsideDown);
            Assert.IsTrue(TouchScreenKeyboard.autorotateToLandscapeLeft);
            Assert.IsTrue(iPhoneKeyboard.autorotateToLandscapeRight);
            TouchScreenKeyboard.autorotateToPortrait = false;
            TouchScreenKeyboard.autorotateToLandscapeRight = false;
            TouchScreenKeyboard.autorotateToLandscapeLeft = false;
            Assert.IsFalse(iPhoneKeyboard.autorotateToPortrait);
        }
    }
}
