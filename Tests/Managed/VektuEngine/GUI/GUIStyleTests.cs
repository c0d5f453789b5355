using System;
using System.Runtime.Serialization;
using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    public static class RectOffsetTests
    {
        [Test]
        public static void OffsetsGrowAndShrinkRectanglesEdgeByEdge()
        {
            RectOffset offset = new RectOffset(2, 3, 4, 5);
            Assert.AreEqual(5, offset.horizontal);
            Assert.AreEqual(9, offset.vertical);
            Assert.AreEqual(new Rect(8, 16, 25, 39), offset.Add(new Rect(10, 20, 20, 30)));
            Assert.AreEqual(new Rect(12, 24, 15, 21), offset.Remove(new Rect(10, 20, 20, 30)));
            Assert.IsTrue(offset.ToString().Contains("2") && offset.ToString().Contains("5"), offset.ToString());
            Assert.AreEqual(0, new RectOffset().left);
        }

        [Test]
        public static void AStylesOwnOffsetReachesTheNativeRecordAndAnAssignedOneIsCopied()
        {
            GUIStyle style = new GUIStyle();
            style.padding.left = 7;
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains("padding 7 0 0 0"), GUIStyleProbe.NativeStyle(style));
            RectOffset other = new RectOffset(1, 2, 3, 4);
            style.margin = other;
            Assert.IsFalse(ReferenceEquals(other, style.margin), "the style keeps its own offset");
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains("margin 1 2 3 4"));
            other.left = 9;
            Assert.AreEqual(1, style.margin.left, "the assigned offset stays unattached");
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains("margin 1 2 3 4"));
            style.overflow.bottom = -3;
            style.border.top = 6;
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains("border 0 0 6 0"));
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains("overflow 0 0 0 -3"));
        }
    }

    public static class GUIStyleStateTests
    {
        [Test]
        public static void StatesStartBlackWithoutBackgroundAndRefreshTheirStyle()
        {
            GUIStyleState state = new GUIStyleState();
            Assert.IsNull(state.background);
            Assert.AreEqual(Color.black, state.textColor);
            GUIStyle style = new GUIStyle();
            style.normal.textColor = new Color(1, 0.5f, 0.25f, 1);
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains("normal 0 (1 0.5 0.25 1)"),
                          GUIStyleProbe.NativeStyle(style));
            state.textColor = Color.red;
            style.onFocused = state;
            Assert.IsFalse(ReferenceEquals(state, style.onFocused));
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains("onFocused 0 (1 0 0 1)"),
                          GUIStyleProbe.NativeStyle(style));
            state.textColor = Color.black;
            Assert.AreEqual(Color.red, style.onFocused.textColor, "the assigned state stays unattached");
        }
    }

    public static class GUIStyleTests
    {
        [Test]
        public static void DefaultsReachTheNativeRecord()
        {
            GUIStyle style = new GUIStyle();
            Assert.AreEqual("", style.name);
            Assert.AreEqual(1, style.clipping);
            Assert.IsTrue(style.stretchWidth);
            Assert.IsFalse(style.stretchHeight);
            Assert.AreEqual(ImagePosition.ImageLeft, style.imagePosition);
            Assert.AreEqual(TextAnchor.UpperLeft, style.alignment);
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains(
                              "font 0 align 0 wrap 0 clip 1 image 0 content 0 0 clipOffset 0 0 fixed 0 0 size 0 style 0"),
                          GUIStyleProbe.NativeStyle(style));
            Assert.IsTrue(style.ToString().Contains(style.name));
            Assert.IsTrue(ReferenceEquals(GUIStyle.none, GUIStyle.none));
        }

        [Test]
        public static void EverySetterAppliesItsFieldToTheNativeRecord()
        {
            GUIStyle style = new GUIStyle();
            style.alignment = TextAnchor.LowerRight;
            style.wordWrap = true;
            style.clipping = 0;
            style.imagePosition = ImagePosition.TextOnly;
            style.contentOffset = new Vector2(1, 2);
            style.clipOffset = new Vector2(3, 4);
            style.fixedWidth = 5;
            style.fixedHeight = 6;
            style.fontSize = 12;
            style.fontStyle = FontStyle.Heavy;
            style.name = "Named";
            Assert.IsTrue(GUIStyleProbe.NativeStyle(style).Contains(
                              "align 8 wrap 1 clip 0 image 3 content 1 2 clipOffset 3 4 fixed 5 6 size 12 style 1"),
                          GUIStyleProbe.NativeStyle(style));
            Assert.IsTrue(style.ToString().Contains("Named"));
        }

        [Test]
        public static void ACopySharesNoStateOrOffset()
        {
            GUIStyle original = new GUIStyle();
            original.name = "Original";
            original.padding.left = 4;
            original.hover.textColor = Color.red;
            original.fixedWidth = 30;
            GUIStyle copy = new GUIStyle(original);
            Assert.AreEqual("Original", copy.name);
            Assert.AreEqual(4, copy.padding.left);
            Assert.AreEqual(Color.red, copy.hover.textColor);
            Assert.AreEqual(30f, copy.fixedWidth);
            Assert.IsFalse(ReferenceEquals(original.padding, copy.padding));
            Assert.IsFalse(ReferenceEquals(original.hover, copy.hover));
            copy.padding.left = 8;
            Assert.AreEqual(4, original.padding.left);
            Assert.IsTrue(GUIStyleProbe.NativeStyle(original).Contains("padding 4 0 0 0"));
            Assert.IsTrue(GUIStyleProbe.NativeStyle(copy).Contains("padding 8 0 0 0"));
        }

        [Test]
        public static void ScreenSizesAndTheWidthDependence()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(2, 3, 1, 1);
            Assert.AreEqual(new Vector2(16, 7), style.CalcScreenSize(new Vector2(10.2f, 5)));
            style.fixedHeight = 20;
            Assert.AreEqual(new Vector2(16, 20), style.CalcScreenSize(new Vector2(10.2f, 5)));
            Assert.IsFalse(style.isHeightDependantOnWidth);
            style.fixedHeight = 0;
            style.wordWrap = true;
            Assert.IsTrue(style.isHeightDependantOnWidth);
            style.imagePosition = ImagePosition.ImageOnly;
            Assert.IsFalse(style.isHeightDependantOnWidth);
        }

        [Test]
        public static void AStyleReadWithoutItsConstructorMakesItsRecordOnApply()
        {
            GUIStyle read = (GUIStyle)FormatterServices.GetUninitializedObject(typeof(GUIStyle));
            Assert.AreEqual("none", GUIStyleProbe.NativeStyle(read));
            read.fixedWidth = 12;
            Assert.IsTrue(GUIStyleProbe.NativeStyle(read).Contains("fixed 12 0"), GUIStyleProbe.NativeStyle(read));
            read.padding.top = 3;
            Assert.IsTrue(GUIStyleProbe.NativeStyle(read).Contains("padding 0 0 3 0"));
            Assert.AreEqual(new Vector2(12, 3 + read.lineHeight), read.CalcSize(GUIContent.none));
        }

        [Test]
        public static void TheDrawArgumentsKeepTheEnginesFieldOrder()
        {
            Type record = typeof(GUIStyle).Assembly.GetType("VektuEngine.Internal_DrawArguments");
            // The call takes the record as the runtime lays it out, a reference field and all.
            int[] figures = GUIProbe.ManagedRecordFigures(record, new[] { "image", "target", "position" });
            Assert.AreEqual(0, figures[1], string.Join(" ", figures));
            Assert.AreEqual(IntPtr.Size, figures[2], string.Join(" ", figures));
            Assert.AreEqual(2 * IntPtr.Size, figures[3]);
            Assert.AreEqual(2 * IntPtr.Size + 16, figures[0]);
        }

        [Test]
        public static void EveryStyleClipAndSettingsCallIsRegistered()
        {
            string[] names = {
                "GUIClip::Begin", "GUIClip::End", "GUIClip::EndThroughException", "GUIClip::INTERNAL_CALL_Push",
                "GUIClip::Pop", "GUIClip::Reapply", "GUIClip::INTERNAL_CALL_SetMatrix", "GUIClip::GetMatrix",
                "GUIClip::INTERNAL_CALL_Clip_Vector2_icall", "GUIClip::INTERNAL_CALL_Unclip_Vector2_icall",
                "GUIClip::INTERNAL_CALL_Clip_Rect_icall", "GUIClip::INTERNAL_CALL_Unclip_Rect_icall",
                "GUIClip::get_enabled", "GUIClip::set_enabled", "GUIClip::get_topmostRect", "GUIClip::get_visibleRect",
                "GUIClip::INTERNAL_CALL_SetGUIClipRect", "GUIClip::INTERNAL_CALL_SetAbsoluteGUIScroll",
                "GUIClip::INTERNAL_CALL_SetAbsoluteMousePosition", "GUIClip::INTERNAL_GetAbsoluteMousePosition",
                "GUIStyle::Init", "GUIStyle::Cleanup", "GUIStyle::Internal_ApplyToCache", "GUIStyle::Internal_Draw",
                "GUIStyle::Internal_DrawWithTextSelection", "GUIStyle::INTERNAL_CALL_Internal_DrawCursor",
                "GUIStyle::Internal_CalcSize", "GUIStyle::Internal_CalcHeight", "GUIStyle::Internal_CalcMinMaxWidth",
                "GUIStyle::Internal_GetLineHeight", "GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                "GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", "GUIStyle::SetDefaultFont",
                "GUIStyle::Internal_GetCursorFlashOffset", "GUIStyle::Internal_AnyTouchesOnScreen",
                "GUISettings::Internal_GetCursorFlashSpeed", "GUI::get_depth", "GUI::set_depth",
                "GUI::Internal_SetEnabled", "GUI::INTERNAL_CALL_Internal_UpdateColors", "GUI::get_blitMaterial",
                "GUI::get_blendMaterial", "GUI::InitializeGUIClipTexture", "GUI::get_usePageScrollbars",
                "GUI::InternalRepaintEditorWindow",
            };
            foreach (string name in names)
                Assert.IsTrue(GUIStyleProbe.IsRegistered("VektuEngine." + name), name);
        }

        [Test]
        public static void HostileStylesDrawAndMeasureWithoutAnException()
        {
            GUIProbe.Init();
            Event.current = GUIProbe.NewScriptEvent((int)EventType.Repaint, 5, 5, 0, null);
            GUIClip.Begin(Event.current, EventType.Repaint);
            GUIContent content = new GUIContent("Hostile\ttext\nacross lines");
            foreach (float size in new[] { float.NaN, -40f, 1e30f, 0f })
            {
                GUIStyle style = (GUIStyle)FormatterServices.GetUninitializedObject(typeof(GUIStyle));
                style.padding = new RectOffset(int.MinValue, -5, int.MaxValue, -1);
                style.overflow = new RectOffset(-7, 3, -9, 2);
                style.fixedWidth = size;
                style.fixedHeight = -size;
                style.alignment = (TextAnchor)77;
                style.imagePosition = (ImagePosition)(-3);
                style.wordWrap = true;
                style.clipping = -1;
                style.contentOffset = new Vector2(size, -size);
                style.font = null;
                style.Draw(new Rect(0, 0, size, 20), content, 1, true);
                style.CalcSize(content);
                style.CalcHeight(content, size);
                float low, high;
                style.CalcMinMaxWidth(content, out low, out high);
                style.GetCursorPixelPosition(new Rect(0, 0, size, size), content, 99);
                int index = style.GetCursorStringIndex(new Rect(0, 0, size, size), content, new Vector2(size, size));
                Assert.IsTrue(index >= 0 && index <= content.text.Length, "index " + index);
                Assert.IsFalse(float.IsInfinity(style.lineHeight));
            }
            GUIClip.EndThroughException();
            Event.current = null;
        }

        [Test]
        public static void WithoutAFingerDownNoControlIsHoveredOrMarksTheMouse()
        {
            GUIProbe.Init();
            Event.current = GUIProbe.NewScriptEvent((int)EventType.Repaint, 5, 5, 0, null);
            GUIClip.Begin(Event.current, EventType.Repaint);
            GUIUtility.mouseUsed = false;
            new GUIStyle().Draw(new Rect(0, 0, 20, 20), GUIContent.none, 3, false);
            Assert.IsFalse(GUIUtility.mouseUsed);
            GUIClip.EndThroughException();
            Event.current = null;
        }
    }
}
