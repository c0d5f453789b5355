using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIDevice
{
    // Draws one text editor in the default skin's text field style in each repaint.
    public class EditorField : MonoBehaviour
    {
        public static readonly Rect kPlace = new Rect(4, 4, 100, 24);
        public readonly TextEditor editor = new TextEditor();
        public string text = "";
        public int cursor;

        void OnGUI()
        {
            if (Event.current.type != EventType.Repaint)
                return;
            editor.style = GUI.skin.textField;
            editor.position = kPlace;
            editor.content.text = text;
            editor.cursorIndex = editor.selectIndex = cursor;
            editor.DrawCursor(text);
        }
    }

    public class TextEditorScrollTests
    {
        [Test]
        public void ANarrowTextNeverScrollsAndACursorPastTheRightEdgeScrollsToIt()
        {
            EditorField field = new GameObject("Field").AddComponent<EditorField>();
            try
            {
                field.editor.scrollOffset = new Vector2(30, 0);
                field.text = "abc";
                field.cursor = 3;
                DeviceProbe.Repaint();
                Assert.AreEqual(0f, field.editor.scrollOffset.x, "a text narrower than the field");

                field.text = "the quick brown fox jumps over the lazy dog";
                field.cursor = field.text.Length;
                DeviceProbe.Repaint();
                float inner = EditorField.kPlace.width - field.editor.style.padding.horizontal;
                float scroll = field.editor.scrollOffset.x;
                Assert.IsTrue(scroll > 0, "scrolled: " + scroll);
                Assert.AreEqual(field.editor.graphicalCursorPos.x - inner, scroll, "the cursor at the right edge");

                field.cursor = 0;
                DeviceProbe.Repaint();
                Assert.AreEqual(field.editor.graphicalCursorPos.x - field.editor.style.padding.left,
                                field.editor.scrollOffset.x, "back at the start");
                Assert.AreEqual(0f, field.editor.style.contentOffset.x, "the style's offsets are put back");
                Assert.AreEqual("the quick brown fox jumps over the lazy dog", field.editor.content.text);

                field.text = "ab";
                field.cursor = 40;
                DeviceProbe.Repaint();
                Assert.AreEqual(2, field.editor.cursorIndex, "an index past a shortened text is clamped");
            }
            finally
            {
                Object.DestroyImmediate(field.gameObject);
            }
        }
    }
}
