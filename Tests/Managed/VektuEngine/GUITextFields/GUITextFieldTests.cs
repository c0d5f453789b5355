using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUITextFields
{
    using GUI = VektuEngine.GUI;

    // Text fields in a behaviour's OnGUI through the GUI manager, edited on the shell's on-screen
    // keyboard with the injector's typing.
    public class GUITextFieldTests
    {
        static readonly Rect kFirst = new Rect(10, 10, 100, 20);
        static readonly Rect kSecond = new Rect(10, 40, 100, 20);

        readonly FieldHost m_Host;
        readonly GUISkin m_Skin;
        readonly GUIStyle m_Style = new GUIStyle();
        readonly List<string> m_Log = new List<string>();

        public GUITextFieldTests()
        {
            TextFieldProbe.Restart();
            GUIUtility.hotControl = 0;
            TextFieldProbe.RegisterScript(typeof(GUISkin));
            m_Skin = ScriptableObject.CreateInstance<GUISkin>();
            m_Host = new GameObject("fields").AddComponent<FieldHost>();
            m_Host.useGUILayout = false;
        }

        void Clean()
        {
            Object.DestroyImmediate(m_Host.gameObject);
            Object.DestroyImmediate(m_Skin);
        }

        void OnGUI(Action body)
        {
            m_Host.onGUI = () =>
            {
                GUI.skin = m_Skin;
                body();
            };
        }

        // The editor of the field with the keyboard focus; inside OnGUI only.
        static TextEditor FocusedEditor()
        {
            return (TextEditor)GUIUtility.QueryStateObject(typeof(TextEditor), GUIUtility.keyboardControl);
        }

        [Test]
        public void APressOpensTheKeyboardEachRepaintTakesItsTextAndDoneChangesTheGUIOnce()
        {
            string text = "Jo";
            string opened = null;
            OnGUI(() =>
            {
                text = GUI.TextField(kFirst, text);
                if (Event.current.type == EventType.Repaint)
                    m_Log.Add(text + " " + GUI.changed);
                else if (Event.current.type == EventType.Used && opened == null)
                    opened = FocusedEditor().keyboardOnScreen.text;
            });
            TextFieldProbe.Press(20, 15);
            Assert.AreEqual("Jo", opened, "the keyboard opens with the field's text");
            int field = GUIUtility.hotControl;
            Assert.IsTrue(field != 0, "the press takes the hot control");
            Assert.AreEqual(field, GUIUtility.keyboardControl, "and the keyboard focus");
            TextFieldProbe.Release(20, 15);
            Assert.AreEqual(0, GUIUtility.hotControl, "the release lets the hot control go");
            TextFieldProbe.Deliver();
            Assert.IsTrue(TouchScreenKeyboard.visible);

            TextFieldProbe.Type("e");
            TextFieldProbe.Repaint();
            TextFieldProbe.Type("y");
            TextFieldProbe.Repaint();
            TextFieldProbe.Return();
            TextFieldProbe.Repaint();
            TextFieldProbe.Type("zzz");
            TextFieldProbe.Repaint();
            Assert.AreSequenceEqual(new[] { "Joe False", "Joey False", "Joey True", "Joey False" }, m_Log,
                                    "live typing, one change when done, then the field lets go");
            Clean();
        }

        [Test]
        public void AMaximumLengthCutsTheTextAndWhatIsTyped()
        {
            foreach (int max in new[] { 0, 3, -1, -5 })
            {
                TextFieldProbe.Restart();
                string text = "abcd";
                string first = null;
                OnGUI(() =>
                {
                    text = GUI.TextField(kFirst, text, max);
                    if (first == null)
                        first = text;
                });
                TextFieldProbe.Tap(20, 15);
                TextFieldProbe.Type("ef");
                TextFieldProbe.Repaint();
                string expectFirst = max >= 0 ? "abcd".Substring(0, Math.Min(max, 4)) : "abcd";
                string expectTyped = max >= 0 ? (expectFirst + "ef").Substring(0, Math.Min(max, expectFirst.Length + 2))
                                              : "abcdef";
                Assert.AreEqual(expectFirst, first, "maximum " + max + " before typing");
                Assert.AreEqual(expectTyped, text, "maximum " + max + " after typing");
            }
            Clean();
        }

        [Test]
        public void PressingASecondFieldDetachesTheFirstFromTheKeyboard()
        {
            string one = "one";
            string two = "two";
            OnGUI(() =>
            {
                one = GUI.TextField(kFirst, one, m_Style);
                two = GUI.TextField(kSecond, two, m_Style);
            });
            TextFieldProbe.Tap(20, 15);
            int first = GUI.hotTextField;
            TextFieldProbe.Tap(20, 45);
            Assert.IsTrue(GUI.hotTextField != first && GUI.hotTextField != -1, "the second field holds the keyboard");
            TextFieldProbe.Type("!");
            TextFieldProbe.Repaint();
            TextFieldProbe.Return();
            TextFieldProbe.Repaint();
            Assert.AreEqual("one", one, "the first no longer follows the keyboard");
            Assert.AreEqual("two!", two);
            Assert.IsFalse(TouchScreenKeyboard.visible, "one keyboard, put away when done");
            Clean();
        }

        [Test]
        public void EveryFormEditsOnTheLinesOfItsTable()
        {
            GUIContent content = new GUIContent("c");
            var forms = new[] {
                new { name = "TextField(text)", multiline = false, call = (Action)(() => GUI.TextField(kFirst, "t")) },
                new { name = "TextField(text, max)", multiline = false, call = (Action)(() => GUI.TextField(kFirst, "t", 10)) },
                new { name = "TextField(text, style)", multiline = false, call = (Action)(() => GUI.TextField(kFirst, "t", m_Style)) },
                new { name = "TextField(text, max, style)", multiline = true, call = (Action)(() => GUI.TextField(kFirst, "t", 10, m_Style)) },
                new { name = "TextArea(text)", multiline = true, call = (Action)(() => GUI.TextArea(kFirst, "t")) },
                new { name = "TextArea(text, max)", multiline = true, call = (Action)(() => GUI.TextArea(kFirst, "t", 10)) },
                new { name = "TextArea(text, style)", multiline = true, call = (Action)(() => GUI.TextArea(kFirst, "t", m_Style)) },
                new { name = "TextArea(text, max, style)", multiline = false, call = (Action)(() => GUI.TextArea(kFirst, "t", 10, m_Style)) },
                new { name = "TextArea(content, max, style)", multiline = false, call = (Action)(() => GUI.TextArea(kFirst, content, 10, m_Style)) },
                new { name = "PasswordField(p, c)", multiline = false, call = (Action)(() => GUI.PasswordField(kFirst, "t", '*')) },
                new { name = "PasswordField(p, c, max)", multiline = false, call = (Action)(() => GUI.PasswordField(kFirst, "t", '*', 10)) },
                new { name = "PasswordField(p, c, style)", multiline = false, call = (Action)(() => GUI.PasswordField(kFirst, "t", '*', m_Style)) },
                new { name = "PasswordField(p, c, max, style)", multiline = false, call = (Action)(() => GUI.PasswordField(kFirst, "t", '*', 10, m_Style)) },
            };
            foreach (var form in forms)
            {
                TextFieldProbe.Restart();
                bool? multiline = null;
                OnGUI(() =>
                {
                    form.call();
                    if (Event.current.type == EventType.Repaint && FocusedEditor() != null)
                        multiline = FocusedEditor().multiline;
                });
                TextFieldProbe.Tap(20, 15);
                TextFieldProbe.Repaint();
                Assert.AreEqual(form.multiline, multiline == true, form.name);
            }
            Clean();
        }

        [Test]
        public void APasswordFieldDrawsMasksOpensSecurelyWithTheClearTextAndKeepsAnEarlierChange()
        {
            string password = "pw";
            List<string> shown = new List<string>();
            List<string> results = new List<string>();
            string opened = null;
            bool earlierChange = false;
            OnGUI(() =>
            {
                EventType type = Event.current.type;
                if (type != EventType.Used)
                    shown.Add(type + " " + GUI.PasswordFieldGetStrToShow(password, '#'));
                GUI.changed = earlierChange;
                password = GUI.PasswordField(kFirst, password, '#', m_Style);
                results.Add(type + " " + password + " " + GUI.changed);
                if (type == EventType.MouseDown && FocusedEditor() != null && FocusedEditor().keyboardOnScreen != null)
                    opened = FocusedEditor().keyboardOnScreen.text;
            });
            TextFieldProbe.Repaint();
            TextFieldProbe.Tap(20, 15);
            Assert.AreEqual("pw", opened, "the keyboard has the clear password");
            TextFieldProbe.Type("3");
            results.Clear();
            TextFieldProbe.Repaint();
            earlierChange = true;
            TextFieldProbe.Repaint();
            Assert.AreSequenceEqual(new[] { "Repaint pw False", "Repaint pw True" }, results,
                                    "the old password until done; an earlier change kept");
            earlierChange = false;
            TextFieldProbe.Return();
            results.Clear();
            TextFieldProbe.Repaint();
            Assert.AreSequenceEqual(new[] { "Repaint pw3 True" }, results, "the typed one when done");
            Assert.IsTrue(shown.Contains("Repaint ##") && shown.Contains("MouseUp pw") && shown.Contains("MouseDown ##"),
                          string.Join(", ", shown.ToArray()));
            Clean();
        }

        [Test]
        public void APressOutsideTheFieldIsLeftToOthers()
        {
            string seen = null;
            OnGUI(() =>
            {
                GUI.TextField(kFirst, "t", m_Style);
                if (Event.current.type == EventType.MouseDown)
                    seen = "unused";
            });
            TextFieldProbe.Press(300, 300);
            Assert.AreEqual("unused", seen);
            Assert.AreEqual(0, GUIUtility.hotControl);
            TextFieldProbe.Release(300, 300);
            Clean();
        }

        [Test]
        public void ANullTextStartsEmptyAndTakesAnyTypedText()
        {
            string text = null;
            OnGUI(() => text = GUI.TextField(kFirst, text, m_Style));
            TextFieldProbe.Repaint();
            TextFieldProbe.Tap(20, 15);
            TextFieldProbe.TypeText("a\u00e9\uFFFD");
            TextFieldProbe.Deliver();
            TextFieldProbe.Repaint();
            Assert.AreEqual("a\u00e9\uFFFD", text);
            Clean();
        }
    }
}
