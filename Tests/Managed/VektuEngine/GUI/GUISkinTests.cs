using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    public class GUISkinTests
    {
        static readonly string[] SlotKeys = { "box", "button", "toggle", "label", "window", "textfield", "textarea",
                                              "horizontalslider", "horizontalsliderthumb", "verticalslider",
                                              "verticalsliderthumb", "horizontalscrollbar",
                                              "horizontalscrollbarthumb", "horizontalscrollbarleftbutton",
                                              "horizontalscrollbarrightbutton", "verticalscrollbar",
                                              "verticalscrollbarthumb", "verticalscrollbarupbutton",
                                              "verticalscrollbardownbutton", "scrollview" };

        // A skin made as the engine makes scriptable objects, from the skin's runtime script.
        internal static GUISkin NewSkin()
        {
            GUIStyleProbe.RegisterScript(typeof(GUISkin));
            return ScriptableObject.CreateInstance<GUISkin>();
        }

        [Test]
        public void ANewSkinHasTwentyDistinctStylesNamedAfterTheirSlots()
        {
            GUISkin skin = GUISkinTests.NewSkin();
            Assert.AreEqual(1, skin.customStyles.Length);
            HashSet<GUIStyle> seen = new HashSet<GUIStyle>();
            foreach (string key in SlotKeys)
            {
                GUIStyle style = skin.FindStyle(key);
                Assert.IsNotNull(style, key);
                Assert.AreEqual(key, style.name);
                Assert.IsTrue(seen.Add(style), key + " is its own style");
            }
            int count = 0;
            foreach (GUIStyle unused in skin)
                ++count;
            Assert.AreEqual(20, count, "the empty custom element is skipped");
            Assert.IsTrue(ReferenceEquals(skin.FindStyle("BUTTON"), skin.button));
            VektuEngine.Object.DestroyImmediate(skin);
        }

        [Test]
        public void CustomStylesAreFoundInAnyCaseAndTheLaterOneWins()
        {
            GUISkin skin = GUISkinTests.NewSkin();
            GUIStyle first = new GUIStyle { name = "MyButton" };
            GUIStyle second = new GUIStyle { name = "mybutton" };
            GUIStyle label = new GUIStyle { name = "Label" };
            skin.customStyles = new[] { first, null, second, label };
            Assert.IsTrue(ReferenceEquals(second, skin.FindStyle("MYBUTTON")));
            Assert.IsTrue(ReferenceEquals(second, skin.FindStyle("mybutton")));
            Assert.IsTrue(ReferenceEquals(label, skin.FindStyle("label")), "a custom style replaces a built-in key");
            Assert.AreEqual("label", skin.label.name, "the slot keeps its own style");
            Assert.IsNull(skin.FindStyle("missing"));
            VektuEngine.Object.DestroyImmediate(skin);
        }

        [Test]
        public void AnUnknownStyleIsTheErrorStyleWithAWarningEachTime()
        {
            GUISkin skin = GUISkinTests.NewSkin();
            GUIStyle found = null;
            string console = GUIProbe.Console(() => found = skin.GetStyle("Nowhere"));
            Assert.IsTrue(console.Contains("Nowhere"), console);
            Assert.IsTrue(ReferenceEquals(GUISkin.error, found));
            Assert.AreEqual(Color.red, found.normal.textColor);
            Assert.IsTrue(found.stretchHeight);
            console = GUIProbe.Console(() => found = skin.GetStyle("Nowhere"));
            Assert.IsTrue(console.Contains("Nowhere"), "warned again");
            Assert.IsTrue(ReferenceEquals(GUISkin.error, found));
            VektuEngine.Object.DestroyImmediate(skin);
            console = GUIProbe.Console(() => found = skin.FindStyle("box"));
            Assert.IsNull(found, "a destroyed skin finds nothing");
            Assert.IsTrue(console.Contains("GUISkin"), console);
        }

        [Test]
        public void NamesConvertThroughTheCurrentSkin()
        {
            GUISkin previous = GUISkin.current;
            GUISkin.current = null;
            GUIStyle converted = null;
            string console = GUIProbe.Console(() => converted = "button");
            Assert.IsTrue(ReferenceEquals(GUISkin.error, converted));
            Assert.IsTrue(console.Contains("current skin"), console);
            GUISkin skin = GUISkinTests.NewSkin();
            skin.MakeCurrent();
            converted = "Button";
            Assert.IsTrue(ReferenceEquals(skin.button, converted));
            GUISkin.current = previous;
            VektuEngine.Object.DestroyImmediate(skin);
        }
    }

    public static class GUISettingsTests
    {
        [Test]
        public static void DefaultsAndThePlatformBlink()
        {
            GUISettings settings = new GUISettings();
            Assert.IsTrue(settings.doubleClickSelectsWord && settings.tripleClickSelectsLine);
            Assert.AreEqual(Color.white, settings.cursorColor);
            Assert.AreEqual(new Color(0.5f, 0.5f, 1, 1), settings.selectionColor);
            Assert.AreEqual(2f, settings.cursorFlashSpeed);
            settings.cursorFlashSpeed = -5;
            Assert.AreEqual(2f, settings.cursorFlashSpeed);
            settings.cursorFlashSpeed = float.NaN;
            Assert.AreEqual(2f, settings.cursorFlashSpeed);
            settings.cursorFlashSpeed = 0;
            Assert.AreEqual(0f, settings.cursorFlashSpeed);
        }

        [Test]
        public static void TheCursorShowsInTheFirstHalfOfEachCycle()
        {
            GUISkin previous = GUISkin.current;
            GUISkin skin = GUISkinTests.NewSkin();
            GUISkin.current = skin;
            skin.settings.cursorColor = Color.red;
            skin.settings.cursorFlashSpeed = 0;
            Assert.AreEqual(Color.red, GUIStyle.CursorColor(), "a cycle of no length never hides");
            float elapsed = Time.realtimeSinceStartup - GUIStyle.Internal_GetCursorFlashOffset();
            skin.settings.cursorFlashSpeed = elapsed / 0.25f;
            Assert.AreEqual(Color.red, GUIStyle.CursorColor(), "a quarter into the cycle");
            skin.settings.cursorFlashSpeed = elapsed / 0.75f;
            Assert.AreEqual(new Color(0, 0, 0, 0), GUIStyle.CursorColor(), "three quarters into the cycle");
            GUISkin.current = previous;
            VektuEngine.Object.DestroyImmediate(skin);
        }

        [Test]
        public static void TheSelectionArgumentsKeepTheEnginesFieldOrder()
        {
            Type record = typeof(GUIStyle).Assembly.GetType("VektuEngine.Internal_DrawWithTextSelectionArguments");
            int[] figures = GUIProbe.ManagedRecordFigures(
                record, new[] { "target", "image", "position", "firstPos", "lastPos", "cursorColor", "selectionColor" });
            int pointer = IntPtr.Size;
            int[] expected = { 2 * pointer + 56, 0, pointer, 2 * pointer, 2 * pointer + 16, 2 * pointer + 20,
                               2 * pointer + 24, 2 * pointer + 40 };
            for (int i = 0; i < expected.Length; ++i)
                Assert.AreEqual(expected[i], figures[i], "figure " + i);
        }
    }
}
