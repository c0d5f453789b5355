using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    public static class EventTests
    {
        static readonly string[] RecordFields = { "m_Type", "m_MousePosition", "m_Delta", "m_Button", "m_Modifiers",
                                                  "m_Pressure", "m_ClickCount", "m_Character", "m_KeyCode",
                                                  "m_CommandName" };
        static readonly int[] RecordOffsets = { 0, 4, 12, 20, 24, 28, 32, 36, 38, 40 };

        [Test]
        public static void TheEventHoldsTheNativeRecordRightAfterItsHeader()
        {
            Assert.AreEqual(48, Marshal.SizeOf(typeof(Event)));
            for (int i = 0; i < RecordFields.Length; ++i)
                Assert.AreEqual(RecordOffsets[i], (int)Marshal.OffsetOf(typeof(Event), RecordFields[i]), RecordFields[i]);
            int[] figures = GUIProbe.ManagedRecordFigures(typeof(Event), RecordFields);
            for (int i = 0; i < RecordFields.Length; ++i)
                Assert.AreEqual(RecordOffsets[i], figures[i + 1], RecordFields[i] + " in place");
            Assert.AreEqual(0, GUIProbe.ManagedRecordFigures(typeof(IDList), new[] { "m_Ref" })[1],
                            "the ID list's native state comes first");
        }

        [Test]
        public static void ScriptEventsCarryTheRecordAndCopiesOwnTheirCommandName()
        {
            Event evt = GUIProbe.NewScriptEvent((int)EventType.KeyDown, 3, 4, 97, "Copy");
            Assert.AreEqual(EventType.KeyDown, evt.type);
            Assert.AreEqual(new Vector2(3, 4), evt.mousePosition);
            Assert.AreEqual(KeyCode.A, evt.keyCode);
            Assert.IsTrue(evt.alt);
            Assert.AreEqual(2, evt.clickCount);
            Assert.AreEqual("Copy", evt.commandName);

            Event copy = new Event(evt);
            copy.commandName = "Einfügen ✓";
            Assert.AreEqual("Copy", evt.commandName, "the copy's text is its own");
            Assert.AreEqual("4 97 2 Einfügen ✓", GUIProbe.ReadRecord(copy));
            copy.commandName = null;
            Assert.AreEqual("", copy.commandName);
            Assert.AreEqual("4 97 2 (none)", GUIProbe.ReadRecord(copy));
            Assert.AreEqual("", GUIProbe.NewScriptEvent(0, 0, 0, 0, null).commandName,
                            "a touch's event has no command name");
            Assert.Throws<NullReferenceException>(() => new Event(null));
        }

        struct KeyCase
        {
            public string description;
            public KeyCode keyCode;
            public char character;
            public EventModifiers modifiers;
            public bool logs;

            public KeyCase(string description, KeyCode keyCode, char character, EventModifiers modifiers, bool logs = false)
            {
                this.description = description;
                this.keyCode = keyCode;
                this.character = character;
                this.modifiers = modifiers;
                this.logs = logs;
            }
        }

        [Test]
        public static void KeyboardEventReadsPrefixesNamedKeysCharactersAndKeyCodes()
        {
            KeyCase[] cases = {
                new KeyCase("^a", KeyCode.A, '\0', EventModifiers.Control),
                new KeyCase("a", KeyCode.A, 'a', 0),
                new KeyCase("#%&^A", KeyCode.A, '\0', EventModifiers.Shift | EventModifiers.Command | EventModifiers.Alt |
                                                          EventModifiers.Control),
                new KeyCase("[enter]", KeyCode.Enter, '\n', 0),
                new KeyCase("[equals]", KeyCode.Equals, '=', 0),
                new KeyCase("[7]", KeyCode.Keypad7, '7', 0),
                new KeyCase("#UP", KeyCode.Up, '\0', EventModifiers.Shift | EventModifiers.FunctionKey),
                new KeyCase("page down", KeyCode.PageDown, '\0', EventModifiers.FunctionKey),
                new KeyCase("F15", KeyCode.F15, '\0', EventModifiers.FunctionKey),
                new KeyCase("return", KeyCode.Return, '\n', 0),
                new KeyCase("space", KeyCode.Space, ' ', 0),
                new KeyCase("tab", KeyCode.Tab, '\0', 0),
                new KeyCase("é", (KeyCode)233, 'é', 0),
                new KeyCase("escape", KeyCode.Escape, '\0', 0),
                new KeyCase("LeftShift", KeyCode.LeftShift, '\0', 0),
                new KeyCase("65535", (KeyCode)65535, '\0', 0),
                new KeyCase("", 0, '\0', 0),
                new KeyCase(null, 0, '\0', 0),
                new KeyCase("#", 0, '\0', EventModifiers.Shift, true),
                new KeyCase("#%&^", 0, '\0', EventModifiers.Shift | EventModifiers.Command | EventModifiers.Alt |
                                              EventModifiers.Control, true),
                new KeyCase("nosuchkey", 0, '\0', 0, true),
                new KeyCase("65536", 0, '\0', 0, true),
                new KeyCase("99999999999999999999", 0, '\0', 0, true),
                new KeyCase("-5", 0, '\0', 0, true),
                new KeyCase("A, B", 0, '\0', 0, true),
                new KeyCase("ключ", 0, '\0', 0, true),
                new KeyCase(new string('x', 10000), 0, '\0', 0, true),
            };
            foreach (KeyCase c in cases)
            {
                Event evt = null;
                string console = GUIProbe.Console(() => evt = Event.KeyboardEvent(c.description));
                string name = c.description == null ? "(null)" : c.description.Substring(0, Math.Min(20, c.description.Length));
                Assert.AreEqual(EventType.KeyDown, evt.type, name);
                Assert.AreEqual(c.keyCode, evt.keyCode, name);
                Assert.AreEqual(c.character, evt.character, name);
                Assert.AreEqual(c.modifiers, evt.modifiers, name);
                int errors = console.Split(new[] { "Unable to find key name" }, StringSplitOptions.None).Length - 1;
                Assert.AreEqual(c.logs ? 1 : 0, errors, name + ": " + console);
            }
        }

        [Test]
        public static void EqualityComparesKeysByCodeMiceByPositionAndNothingElse()
        {
            Event a = Event.KeyboardEvent("^a");
            Event b = Event.KeyboardEvent("^a");
            Assert.IsTrue(a.Equals(b));
            Assert.AreEqual(a.GetHashCode(), b.GetHashCode());
            Assert.AreEqual(97 * 37 | 2, a.GetHashCode());
            Assert.IsFalse(a.Equals(Event.KeyboardEvent("a")), "other modifiers");
            Assert.IsFalse(a.Equals(null));
            Assert.IsFalse(a.Equals("^a"));
            Assert.IsTrue(a.Equals(a));

            Event press = new Event { type = EventType.MouseDown, mousePosition = new Vector2(1, 2) };
            Event same = new Event { type = EventType.MouseDown, mousePosition = new Vector2(1, 2) };
            Assert.IsTrue(press.Equals(same));
            same.mousePosition = new Vector2(1, 3);
            Assert.IsFalse(press.Equals(same));
            Assert.AreEqual(new Vector2(1, 2).GetHashCode() * 37, press.GetHashCode());

            Event repaint = new Event { type = EventType.Repaint };
            Assert.IsFalse(repaint.Equals(new Event { type = EventType.Repaint }), "two repaints never");
            Assert.AreEqual(37, repaint.GetHashCode());
        }

        [Test]
        public static void FlagsSetOneBitEachAndTheRayIsFixed()
        {
            Event evt = new Event { modifiers = EventModifiers.Shift };
            evt.numeric = true;
            Assert.AreEqual(EventModifiers.Shift | EventModifiers.Numeric, evt.modifiers);
            evt.numeric = false;
            evt.capsLock = true;
            Assert.AreEqual(EventModifiers.Shift | EventModifiers.CapsLock, evt.modifiers);
            Assert.IsTrue(evt.shift && evt.capsLock && !evt.control && !evt.alt && !evt.command && !evt.functionKey);
            Assert.AreEqual(new Vector3(0, 1, 0), evt.mouseRay.origin);
            Assert.AreEqual(new Vector3(0, 1, 0), evt.mouseRay.direction);
            evt.mouseRay = new Ray(Vector3.zero, Vector3.forward);
            Assert.AreEqual(new Vector3(0, 1, 0), evt.mouseRay.origin, "setting changes nothing");
            evt.Use();
            Assert.AreEqual(EventType.Used, evt.type);
        }

        [Test]
        public static void TheCurrentEventOfADisabledGUIHidesInputButNotItsPasses()
        {
            Event previous = Event.current;
            try
            {
                VektuEngine.GUI.enabled = false;
                foreach (EventType stored in new[] { EventType.MouseDown, EventType.KeyDown, EventType.MouseDrag })
                {
                    Event evt = new Event { type = stored };
                    Event.current = evt;
                    Assert.AreEqual(EventType.Ignore, evt.type, stored.ToString());
                    Assert.IsFalse(evt.isMouse || evt.isKey, stored.ToString());
                    Assert.AreEqual(stored, new Event(evt).type, "another event with the same record");
                    GUIUtility.hotControl = 5;
                    Assert.AreEqual(EventType.Ignore, evt.GetTypeForControl(5), "even for the hot control");
                    GUIUtility.hotControl = 0;
                }
                foreach (EventType stored in new[] { EventType.Repaint, EventType.Layout, EventType.Used })
                {
                    Event.current = new Event { type = stored };
                    Assert.AreEqual(stored, Event.current.type);
                }
                VektuEngine.GUI.enabled = true;
                Event.current = new Event { type = EventType.MouseDown };
                GUIClip.Begin(Event.current, EventType.MouseDown);
                GUIUtility.hotControl = 5;
                Assert.AreEqual(EventType.MouseDown, Event.current.GetTypeForControl(3), "inside the clip");
            }
            finally
            {
                GUIClip.EndThroughException();
                VektuEngine.GUI.enabled = true;
                GUIUtility.hotControl = 0;
                Event.current = previous;
            }
        }
    }
}
