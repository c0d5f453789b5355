using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    using Op = TextEditor.TextEditOp;

    public class TextEditorTests
    {
        static TextEditor Editor(string text, int cursor, int select = -1)
        {
            TextEditor editor = new TextEditor();
            editor.content.text = text;
            editor.cursorIndex = cursor;
            editor.selectIndex = select < 0 ? cursor : select;
            return editor;
        }

        static string State(TextEditor e)
        {
            return "\"" + e.content.text + "\" " + e.cursorIndex + "/" + e.selectIndex;
        }

        [Test]
        public void OperationsOnTwoWordsGiveTheirTextAndIndices()
        {
            object[][] cases = {
                // text, cursor, selection, operation, changed, expected state
                new object[] { "ab cd", 0, 0, Op.MoveToStartOfNextWord, false, "\"ab cd\" 3/3" },
                new object[] { "ab cd", 0, 0, Op.DeleteWordForward, true, "\"cd\" 0/0" },
                new object[] { "ab cd", 0, 0, Op.MoveWordRight, false, "\"ab cd\" 2/2" },
                new object[] { "ab cd", 4, 4, Op.MoveWordLeft, false, "\"ab cd\" 3/3" },
                new object[] { "ab  cd", 6, 6, Op.MoveToEndOfPreviousWord, false, "\"ab  cd\" 4/4" },
                new object[] { "ab  cd", 6, 6, Op.DeleteWordBack, true, "\"ab  \" 4/4" },
                new object[] { "ab cd", 0, 0, Op.Backspace, false, "\"ab cd\" 0/0" },
                new object[] { "ab cd", 5, 5, Op.Delete, false, "\"ab cd\" 5/5" },
                new object[] { "ab cd", 2, 2, Op.Backspace, true, "\"a cd\" 1/1" },
                new object[] { "ab cd", 1, 1, Op.Delete, true, "\"a cd\" 1/1" },
                new object[] { "ab cd", 1, 4, Op.Delete, true, "\"ad\" 1/1" },
                new object[] { "ab cd", 4, 1, Op.Backspace, true, "\"ad\" 1/1" },
                new object[] { "ab cd", 1, 4, Op.MoveLeft, false, "\"ab cd\" 1/1" },
                new object[] { "ab cd", 1, 4, Op.MoveRight, false, "\"ab cd\" 4/4" },
                new object[] { "ab cd", 5, 5, Op.MoveRight, false, "\"ab cd\" 5/5" },
                new object[] { "ab cd", 0, 0, Op.MoveLeft, false, "\"ab cd\" 0/0" },
                new object[] { "ab cd", 2, 2, Op.SelectAll, false, "\"ab cd\" 0/5" },
                new object[] { "ab cd", 0, 3, Op.SelectNone, false, "\"ab cd\" 0/0" },
                new object[] { "ab cd", 2, 2, Op.SelectRight, false, "\"ab cd\" 3/2" },
                new object[] { "ab cd", 2, 2, Op.SelectWordRight, false, "\"ab cd\" 5/2" },
                new object[] { "ab cd", 3, 3, Op.SelectWordRight, false, "\"ab cd\" 5/3" },
                new object[] { "ab cd", 4, 4, Op.SelectWordLeft, false, "\"ab cd\" 3/4" },
                new object[] { "ab cd", 1, 1, Op.SelectToStartOfNextWord, false, "\"ab cd\" 3/1" },
                new object[] { "ab cd", 4, 4, Op.SelectToEndOfPreviousWord, false, "\"ab cd\" 3/4" },
                new object[] { "ab cd", 3, 3, Op.MoveTextStart, false, "\"ab cd\" 0/0" },
                new object[] { "ab cd", 3, 3, Op.MoveTextEnd, false, "\"ab cd\" 5/5" },
                new object[] { "ab cd", 3, 3, Op.SelectTextStart, false, "\"ab cd\" 0/3" },
                new object[] { "ab cd", 3, 3, Op.SelectTextEnd, false, "\"ab cd\" 5/3" },
            };
            foreach (object[] c in cases)
            {
                TextEditor e = Editor((string)c[0], (int)c[1], (int)c[2]);
                bool changed = e.PerformOperation((Op)c[3]);
                string name = c[3] + " on \"" + c[0] + "\" at " + c[1] + "/" + c[2];
                Assert.AreEqual((bool)c[4], changed, name + ": changed");
                Assert.AreEqual((string)c[5], State(e), name);
            }
        }

        [Test]
        public void EveryBackwardOperationStopsAtTheStartAndEveryForwardOneAtTheEnd()
        {
            foreach (Op op in new[] { Op.MoveWordLeft, Op.MoveToEndOfPreviousWord, Op.MoveLineStart,
                                      Op.MoveParagraphBackward, Op.SelectLeft, Op.SelectToEndOfPreviousWord })
            {
                TextEditor e = Editor("one two", 0);
                e.PerformOperation(op);
                Assert.AreEqual(0, e.cursorIndex, op + " at the start");
            }
            foreach (Op op in new[] { Op.MoveWordRight, Op.MoveToStartOfNextWord, Op.MoveLineEnd, Op.SelectRight,
                                      Op.SelectToStartOfNextWord })
            {
                TextEditor e = Editor("one two", 7);
                e.PerformOperation(op);
                Assert.AreEqual(7, e.cursorIndex, op + " at the end");
            }
            TextEditor forward = Editor("one two", 7, 2);
            forward.MoveParagraphForward();
            Assert.AreEqual("\"one two\" 7/2", State(forward), "at the end the paragraph move leaves sel alone");
        }

        [Test]
        public void ApostrophesAreLettersTabsAndLineFeedsEndWords()
        {
            string contraction = "don't stop";
            Assert.AreEqual(5, Editor(contraction, 0).FindNextSeperator(0), "next separator");
            Assert.AreEqual(6, Editor(contraction, 0).FindStartOfNextWord(0), "start of the next word");
            Assert.AreEqual(0, Editor(contraction, 0).FindPrevSeperator(4), "previous separator");
            Assert.AreEqual(0, Editor(contraction, 0).FindEndOfPreviousWord(5), "end of the previous word");
            TextEditor word = Editor(contraction, 2);
            word.SelectCurrentWord();
            Assert.AreEqual("\"don't stop\" 5/0", State(word), "one word to select");

            Assert.AreEqual(3, Editor("ab\tcd", 0).FindStartOfNextWord(2), "a tab ends at once");
            Assert.AreEqual(3, Editor("ab\ncd", 0).FindStartOfNextWord(2), "so does a line feed");
            Assert.AreEqual(5, Editor("ab   cd", 0).FindStartOfNextWord(2), "spaces are skipped");
            Assert.AreEqual(4, Editor("ab.,cd", 0).FindStartOfNextWord(2), "a run of punctuation is a word");
        }

        [Test]
        public void SelectCurrentWordSelectsTheWordAndTheNextSelectLeftSwapsTheEndsFirst()
        {
            TextEditor e = Editor("hello world", 7);
            e.SelectCurrentWord();
            Assert.AreEqual("\"hello world\" 11/6", State(e));
            e.SelectLeft();
            Assert.AreEqual("\"hello world\" 5/11", State(e), "the ends swapped, then the cursor moved left");

            TextEditor empty = Editor("", 0, 0);
            empty.cursorIndex = 0;
            empty.selectIndex = 3;
            empty.SelectCurrentWord();
            Assert.AreEqual("\"\" 0/0", State(empty), "an empty text only collapses the selection");
            TextEditor all = Editor("", 0);
            all.SelectAll();
            Assert.AreEqual("\"\" 0/0", State(all));
        }

        [Test]
        public void ParagraphsMoveAndSelectBetweenLineFeeds()
        {
            string text = "one\ntwo\nthree";
            object[][] cases = {
                new object[] { Op.MoveParagraphForward, 1, 1, "3/3" },
                new object[] { Op.MoveParagraphForward, 5, 5, "7/7" },
                new object[] { Op.MoveParagraphForward, 9, 9, "13/13" },
                new object[] { Op.MoveParagraphBackward, 10, 10, "8/8" },
                new object[] { Op.MoveParagraphBackward, 8, 8, "4/4" },
                new object[] { Op.MoveLineStart, 6, 6, "4/4" },
                new object[] { Op.MoveLineEnd, 5, 5, "7/7" },
                new object[] { Op.SelectParagraphBackward, 1, 1, "0/0" },
                new object[] { Op.SelectParagraphForward, 13, 2, "13/2" },
                new object[] { Op.SelectParagraphForward, 1, 1, "3/1" },
                new object[] { Op.SelectParagraphForward, 1, 2, "2/2" },
                new object[] { Op.SelectParagraphBackward, 10, 9, "9/9" },
            };
            foreach (object[] c in cases)
            {
                TextEditor e = Editor(text, (int)c[1], (int)c[2]);
                e.PerformOperation((Op)c[0]);
                Assert.AreEqual((string)c[3], e.cursorIndex + "/" + e.selectIndex, c[0] + " from " + c[1] + "/" + c[2]);
            }
            TextEditor paragraph = Editor(text, 5, 5);
            paragraph.SelectCurrentParagraph();
            Assert.AreEqual("8/4", paragraph.cursorIndex + "/" + paragraph.selectIndex, "the current paragraph");
        }

        [Test]
        public void CopyCutAndPasteGoThroughTheCopyBufferExceptInAPasswordField()
        {
            GUIUtility.systemCopyBuffer = "";
            TextEditor e = Editor("secret words", 0, 6);
            e.isPasswordField = true;
            e.Copy();
            Assert.AreEqual("", GUIUtility.systemCopyBuffer, "a password is not copied");
            Assert.IsFalse(e.Cut(), "nor cut");
            Assert.AreEqual("secret words", e.content.text);

            TextEditor paste = Editor("ab", 1, 2);
            Assert.IsFalse(paste.CanPaste());
            Assert.IsFalse(paste.Paste(), "an empty buffer pastes nothing");
            Assert.AreEqual("\"ab\" 1/2", State(paste), "and keeps the selection");

            e.isPasswordField = false;
            Assert.IsTrue(e.PerformOperation(Op.Cut));
            Assert.AreEqual("secret", GUIUtility.systemCopyBuffer);
            Assert.AreEqual("\" words\" 0/0", State(e));
            e.PerformOperation(Op.MoveTextEnd);
            Assert.IsTrue(e.PerformOperation(Op.Paste));
            Assert.AreEqual("\" wordssecret\" 12/12", State(e));
            e.selectIndex = 1;
            e.PerformOperation(Op.Copy);
            Assert.AreEqual("wordssecret", GUIUtility.systemCopyBuffer);
            GUIUtility.systemCopyBuffer = "";
        }

        [Test]
        public void FocusSelectsAllOfALineAndNothingOfAnAreaAndLosingItResetsTheScroll()
        {
            TextEditor line = Editor("name", 2);
            line.OnFocus();
            Assert.AreEqual("\"name\" 0/4", State(line));
            TextEditor area = Editor("many\nlines", 7, 3);
            area.multiline = true;
            area.OnFocus();
            Assert.AreEqual("\"many\nlines\" 0/0", State(area));
            area.scrollOffset = new Vector2(12, 30);
            area.OnLostFocus();
            Assert.AreEqual(Vector2.zero, area.scrollOffset);
        }

        [Test]
        public void TheKeyTableOfThisDeviceHasItsOwnThirtySixEntriesBesideTheElevenShared()
        {
            Assert.AreEqual(47, TextEditor.BuildKeyActions(8).Count, "this device");
            Assert.AreEqual(36, TextEditor.BuildKeyActions(2).Count, "a desktop shares 11 and adds 25");
            Assert.AreEqual(47, TextEditor.keyActionCount, "the shared table is this device's");
            object[][] keys = {
                new object[] { "left", "ab cd", 2, "1/1" },
                new object[] { "#right", "ab cd", 2, "3/2" },
                new object[] { "^right", "ab cd", 0, "2/2" },
                new object[] { "%up", "ab cd", 3, "0/0" },
                new object[] { "^a", "ab cd", 3, "0/5" },
                new object[] { "&end", "ab\ncd", 0, "2/2" },
                new object[] { "^backspace", "ab cd", 5, "3/3" },
                new object[] { "#backspace", "ab cd", 5, "4/4" },
            };
            foreach (object[] k in keys)
            {
                TextEditor e = Editor((string)k[1], (int)k[2]);
                Assert.IsTrue(e.HandleKeyEvent(Event.KeyboardEvent((string)k[0])), (string)k[0] + " is mapped");
                Assert.AreEqual((string)k[3], e.cursorIndex + "/" + e.selectIndex, (string)k[0]);
            }
            Event capsLocked = Event.KeyboardEvent("^a");
            capsLocked.modifiers |= EventModifiers.CapsLock;
            TextEditor locked = Editor("ab", 1);
            Assert.IsTrue(locked.HandleKeyEvent(capsLocked), "caps lock is ignored in the lookup");
            Assert.AreEqual(EventModifiers.Control | EventModifiers.CapsLock, capsLocked.modifiers, "and put back");
            Assert.AreEqual("0/2", locked.cursorIndex + "/" + locked.selectIndex);
            Assert.IsFalse(Editor("ab", 1).HandleKeyEvent(Event.KeyboardEvent("^q")), "an unmapped key");
        }

        [Test]
        public void UnimplementedCodesAreLoggedAndChangeNothing()
        {
            foreach (int code in new[] { 8, 9, 24, 25, 99 })
            {
                TextEditor e = Editor("ab", 1, 2);
                bool changed = true;
                string console = GUIProbe.Console(() => changed = e.PerformOperation((Op)code));
                Assert.IsFalse(changed);
                Assert.AreEqual("\"ab\" 1/2", State(e), "code " + code);
                Assert.IsTrue(console.Contains("code " + code), console);
            }
        }

        [Test]
        public void IndicesBeyondATextShortenedFromOutsideAreClampedBeforeAnOperation()
        {
            foreach (Op op in Enum.GetValues(typeof(Op)))
            {
                if (op == Op.MoveUp || op == Op.MoveDown || op == Op.SelectUp || op == Op.SelectDown ||
                    op.ToString().Contains("Graphical") || op.ToString().Contains("Page") || op == Op.Paste || op == Op.Cut || op == Op.Copy)
                    continue;
                TextEditor e = Editor("a\nlong text here", 15, 12);
                e.content.text = "ab";
                e.PerformOperation(op);
                Assert.IsTrue(e.cursorIndex >= 0 && e.cursorIndex <= 2, op + ": cursor " + e.cursorIndex);
                Assert.IsTrue(e.selectIndex >= 0 && e.selectIndex <= 2, op + ": selection " + e.selectIndex);
            }
            TextEditor nullText = Editor(null, 3);
            Assert.IsFalse(nullText.PerformOperation(Op.Backspace), "a null text edits as an empty one");
            Assert.AreEqual(0, nullText.cursorIndex);
        }

        [Test]
        public void TheSelectionMovesToTheAlternateCursorAndUndoRestoresTheBackup()
        {
            TextEditor e = Editor("abcdef", 4, 2);
            e.SaveBackup();
            e.altCursorPosition = 0;
            e.MoveSelectionToAltCursor();
            Assert.AreEqual("\"cdabef\" 0/0", State(e));
            Assert.AreEqual(-1, e.altCursorPosition);
            e.Undo();
            Assert.AreEqual("\"abcdef\" 4/2", State(e));
            e.ReplaceSelection("XY");
            Assert.AreEqual("\"abXYef\" 4/4", State(e));
            e.Insert('!');
            Assert.AreEqual("\"abXY!ef\" 5/5", State(e));
        }
    }
}
