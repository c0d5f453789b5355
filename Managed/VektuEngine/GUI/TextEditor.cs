using System;
using System.Collections.Generic;

namespace VektuEngine
{
    // The editing state of one text field: its text, a cursor and a selection end, its rectangle,
    // style and scroll offset, and the key operations that move, select, delete and copy. Indices
    // are string indices from 0 to the text's length; the selection lies between cursor and
    // selection. A text field keeps one per control ID as its state object.
    public class TextEditor : IKeyboardControl
    {
        public enum DblClickSnapping : byte
        {
            WORDS = 0,
            PARAGRAPHS = 1,
        }

        // The operations a key can run; the numbers are fixed.
        public enum TextEditOp
        {
            MoveLeft = 0,
            MoveRight = 1,
            MoveUp = 2,
            MoveDown = 3,
            MoveLineStart = 4,
            MoveLineEnd = 5,
            MoveTextStart = 6,
            MoveTextEnd = 7,
            MovePageUp = 8,
            MovePageDown = 9,
            MoveGraphicalLineStart = 10,
            MoveGraphicalLineEnd = 11,
            MoveWordLeft = 12,
            MoveWordRight = 13,
            MoveParagraphForward = 14,
            MoveParagraphBackward = 15,
            MoveToStartOfNextWord = 16,
            MoveToEndOfPreviousWord = 17,
            SelectLeft = 18,
            SelectRight = 19,
            SelectUp = 20,
            SelectDown = 21,
            SelectTextStart = 22,
            SelectTextEnd = 23,
            SelectPageUp = 24,
            SelectPageDown = 25,
            ExpandSelectGraphicalLineStart = 26,
            ExpandSelectGraphicalLineEnd = 27,
            SelectGraphicalLineStart = 28,
            SelectGraphicalLineEnd = 29,
            SelectWordLeft = 30,
            SelectWordRight = 31,
            SelectToEndOfPreviousWord = 32,
            SelectToStartOfNextWord = 33,
            SelectParagraphBackward = 34,
            SelectParagraphForward = 35,
            Delete = 36,
            Backspace = 37,
            DeleteWordBack = 38,
            DeleteWordForward = 39,
            Cut = 40,
            Copy = 41,
            Paste = 42,
            SelectAll = 43,
            SelectNone = 44,
        }

        public TouchScreenKeyboard keyboardOnScreen;
        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.none;
        public int cursorIndex;
        public int selectIndex;
        public int controlID;
        public Rect position;
        public bool multiline;
        public bool isPasswordField;
        public Vector2 scrollOffset = Vector2.zero;
        public Vector2 graphicalCursorPos;
        public Vector2 graphicalSelectCursorPos;

        bool m_WholeWordDrag;
        int m_DragStart;
        DblClickSnapping m_DragSnapping = DblClickSnapping.WORDS;
        bool m_JustSelected;
        int m_AltCursor = -1;
        string m_BackupText;
        int m_BackupCursor;
        int m_BackupSelect;

        static Dictionary<Event, TextEditOp> s_KeyActions;

        // A null text edits as the empty one.
        string text
        {
            get { return content.text ?? ""; }
            set { content.text = value; }
        }

        int length { get { return text.Length; } }

        public int altCursorPosition { get { return m_AltCursor; } set { m_AltCursor = value; } }

        // --- text changes ------------------------------------------------------------------------

        public bool DeleteSelection()
        {
            int n = length;
            cursorIndex = Math.Min(cursorIndex, n);
            selectIndex = Math.Min(selectIndex, n);
            if (cursorIndex == selectIndex)
                return false;
            int start = Math.Min(cursorIndex, selectIndex);
            text = text.Remove(start, Math.Abs(cursorIndex - selectIndex));
            cursorIndex = selectIndex = start;
            m_AltCursor = -1;
            return true;
        }

        public void ReplaceSelection(string replace)
        {
            DeleteSelection();
            string inserted = replace ?? "";
            text = text.Insert(cursorIndex, inserted);
            cursorIndex = selectIndex = cursorIndex + inserted.Length;
            m_AltCursor = -1;
        }

        public void Insert(char c)
        {
            ReplaceSelection(c.ToString());
        }

        public bool Delete()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            if (cursorIndex >= length)
                return false;
            text = text.Remove(cursorIndex, 1);
            return true;
        }

        public bool Backspace()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            if (cursorIndex <= 0)
                return false;
            text = text.Remove(cursorIndex - 1, 1);
            cursorIndex = selectIndex = cursorIndex - 1;
            m_AltCursor = -1;
            return true;
        }

        public bool DeleteWordBack()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            int p = FindEndOfPreviousWord(cursorIndex);
            if (p == cursorIndex)
                return false;
            text = text.Remove(p, cursorIndex - p);
            cursorIndex = selectIndex = p;
            return true;
        }

        public bool DeleteWordForward()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            int p = FindStartOfNextWord(cursorIndex);
            if (cursorIndex >= length)
                return false;
            text = text.Remove(cursorIndex, p - cursorIndex);
            return true;
        }

        public bool Cut()
        {
            if (isPasswordField)
                return false;
            Copy();
            return DeleteSelection();
        }

        public bool Paste()
        {
            string buffer = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(buffer))
                return false;
            ReplaceSelection(buffer);
            return true;
        }

        // Drops the selected text at the alternate cursor, the end of a drag of the selection.
        public void MoveSelectionToAltCursor()
        {
            if (m_AltCursor == -1)
                return;
            int p = m_AltCursor;
            string moved = SelectedText;
            text = text.Insert(p, moved);
            if (p < cursorIndex)
            {
                cursorIndex += moved.Length;
                selectIndex += moved.Length;
            }
            DeleteSelection();
            cursorIndex = selectIndex = p;
            m_AltCursor = -1;
        }

        public void Undo()
        {
            text = m_BackupText;
            cursorIndex = m_BackupCursor;
            selectIndex = m_BackupSelect;
        }

        // --- queries and state -------------------------------------------------------------------

        public bool hasSelection { get { return cursorIndex != selectIndex; } }

        public string SelectedText
        {
            get
            {
                int n = length;
                cursorIndex = Math.Min(cursorIndex, n);
                selectIndex = Math.Min(selectIndex, n);
                if (cursorIndex == selectIndex)
                    return "";
                int start = Math.Min(cursorIndex, selectIndex);
                return text.Substring(start, Math.Abs(cursorIndex - selectIndex));
            }
        }

        public bool CanPaste()
        {
            return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer);
        }

        public void Copy()
        {
            if (hasSelection && !isPasswordField)
                GUIUtility.systemCopyBuffer = SelectedText;
        }

        public void SaveBackup()
        {
            m_BackupText = content.text;
            m_BackupCursor = cursorIndex;
            m_BackupSelect = selectIndex;
        }

        public void ClampPos()
        {
            int n = length;
            cursorIndex = Mathf.Clamp(cursorIndex, 0, n);
            selectIndex = Mathf.Clamp(selectIndex, 0, n);
            if (m_AltCursor > n)
                m_AltCursor = n;
        }

        public void ClearCursorPos()
        {
            m_AltCursor = -1;
        }

        public void OnFocus()
        {
            if (multiline)
                cursorIndex = selectIndex = 0;
            else
                SelectAll();
        }

        public void OnLostFocus()
        {
            scrollOffset = Vector2.zero;
        }

        public void SelectAll()
        {
            cursorIndex = 0;
            selectIndex = length;
            m_AltCursor = -1;
        }

        public void SelectNone()
        {
            selectIndex = cursorIndex;
            m_AltCursor = -1;
        }

        public void GrabGraphicalCursorPos()
        {
            graphicalCursorPos = style.GetCursorPixelPosition(position, content, cursorIndex);
            graphicalSelectCursorPos = style.GetCursorPixelPosition(position, content, selectIndex);
        }

        public void MouseDragSelectsWholeWords(bool on)
        {
            m_WholeWordDrag = on;
            m_DragStart = cursorIndex;
        }

        public void DblClickSnap(DblClickSnapping snapping)
        {
            m_DragSnapping = snapping;
        }

        public bool IsOverSelection(Vector2 cursorPosition)
        {
            int i = IndexAt(cursorPosition + scrollOffset);
            return i > Math.Min(cursorIndex, selectIndex) && i < Math.Max(cursorIndex, selectIndex);
        }

        int IndexAt(Vector2 point)
        {
            return style.GetCursorStringIndex(position, content, point);
        }

        // --- cursor movement ---------------------------------------------------------------------

        public void MoveLeft()
        {
            if (hasSelection)
                cursorIndex = selectIndex = Math.Min(cursorIndex, selectIndex);
            else
                selectIndex = cursorIndex = Math.Max(cursorIndex - 1, 0);
            m_AltCursor = -1;
        }

        public void MoveRight()
        {
            if (hasSelection)
                cursorIndex = selectIndex = Math.Max(cursorIndex, selectIndex);
            else
                selectIndex = cursorIndex = Math.Min(cursorIndex + 1, length);
            m_AltCursor = -1;
        }

        public void MoveUp()
        {
            cursorIndex = selectIndex = Math.Max(cursorIndex, selectIndex);
            GrabGraphicalCursorPos();
            cursorIndex = selectIndex = IndexAt(new Vector2(graphicalCursorPos.x, graphicalCursorPos.y - 1));
            if (cursorIndex <= 0)
                m_AltCursor = -1;
        }

        public void MoveDown()
        {
            cursorIndex = selectIndex = Math.Min(cursorIndex, selectIndex);
            GrabGraphicalCursorPos();
            cursorIndex = selectIndex =
                IndexAt(new Vector2(graphicalCursorPos.x, graphicalCursorPos.y + style.lineHeight + 5));
            if (cursorIndex == length)
                m_AltCursor = -1;
        }

        public void MoveLineStart()
        {
            int p = Math.Min(cursorIndex, selectIndex);
            cursorIndex = selectIndex = LastLineFeedAtOrBefore(p - 1) + 1;
        }

        public void MoveLineEnd()
        {
            int p = Math.Max(cursorIndex, selectIndex);
            int i = NextLineFeedFrom(p);
            cursorIndex = selectIndex = i >= 0 ? i : length;
        }

        public void MoveGraphicalLineStart()
        {
            cursorIndex = selectIndex = GetGraphicalLineStart(Math.Min(cursorIndex, selectIndex));
        }

        public void MoveGraphicalLineEnd()
        {
            cursorIndex = selectIndex = GetGraphicalLineEnd(Math.Max(cursorIndex, selectIndex));
        }

        public void MoveTextStart()
        {
            cursorIndex = selectIndex = 0;
        }

        public void MoveTextEnd()
        {
            cursorIndex = selectIndex = length;
        }

        public void MoveParagraphForward()
        {
            cursorIndex = Math.Max(cursorIndex, selectIndex);
            if (cursorIndex >= length)
                return;
            int i = NextLineFeedFrom(cursorIndex + 1);
            cursorIndex = selectIndex = i >= 0 ? i : length;
        }

        public void MoveParagraphBackward()
        {
            cursorIndex = Math.Min(cursorIndex, selectIndex);
            cursorIndex = selectIndex = cursorIndex >= 2 ? LastLineFeedAtOrBefore(cursorIndex - 2) + 1 : 0;
        }

        public void MoveWordRight()
        {
            cursorIndex = Math.Max(cursorIndex, selectIndex);
            cursorIndex = selectIndex = FindNextSeperator(cursorIndex);
            m_AltCursor = -1;
        }

        public void MoveWordLeft()
        {
            cursorIndex = Math.Min(cursorIndex, selectIndex);
            cursorIndex = selectIndex = FindPrevSeperator(cursorIndex);
        }

        public void MoveToStartOfNextWord()
        {
            m_AltCursor = -1;
            if (hasSelection)
            {
                MoveRight();
                return;
            }
            cursorIndex = selectIndex = FindStartOfNextWord(cursorIndex);
        }

        public void MoveToEndOfPreviousWord()
        {
            m_AltCursor = -1;
            if (hasSelection)
            {
                MoveLeft();
                return;
            }
            cursorIndex = selectIndex = FindEndOfPreviousWord(cursorIndex);
        }

        public void MoveCursorToPosition(Vector2 cursorPosition)
        {
            selectIndex = IndexAt(cursorPosition + scrollOffset);
            if (!Event.current.shift)
                cursorIndex = selectIndex;
            ClampPos();
        }

        public void MoveAltCursorToPosition(Vector2 cursorPosition)
        {
            m_AltCursor = IndexAt(cursorPosition + scrollOffset);
            ClampPos();
        }

        // --- selection ---------------------------------------------------------------------------

        public void SelectLeft()
        {
            if (m_JustSelected && selectIndex < cursorIndex)
                SwapEnds();
            m_JustSelected = false;
            cursorIndex = Math.Max(cursorIndex - 1, 0);
        }

        public void SelectRight()
        {
            if (m_JustSelected && cursorIndex < selectIndex)
                SwapEnds();
            m_JustSelected = false;
            cursorIndex = Math.Min(cursorIndex + 1, length);
        }

        void SwapEnds()
        {
            int swap = cursorIndex;
            cursorIndex = selectIndex;
            selectIndex = swap;
        }

        public void SelectUp()
        {
            GrabGraphicalCursorPos();
            cursorIndex = IndexAt(new Vector2(graphicalCursorPos.x, graphicalCursorPos.y - 1));
        }

        public void SelectDown()
        {
            GrabGraphicalCursorPos();
            cursorIndex = IndexAt(new Vector2(graphicalCursorPos.x, graphicalCursorPos.y + style.lineHeight + 5));
        }

        public void SelectTextStart()
        {
            cursorIndex = 0;
        }

        public void SelectTextEnd()
        {
            cursorIndex = length;
        }

        public void SelectWordRight()
        {
            m_AltCursor = -1;
            int saved = selectIndex;
            if (cursorIndex < selectIndex)
            {
                selectIndex = cursorIndex;
                MoveWordRight();
                selectIndex = saved;
                cursorIndex = Math.Min(cursorIndex, saved);
                return;
            }
            selectIndex = cursorIndex;
            MoveWordRight();
            selectIndex = saved;
        }

        public void SelectWordLeft()
        {
            m_AltCursor = -1;
            int saved = selectIndex;
            if (selectIndex < cursorIndex)
            {
                selectIndex = cursorIndex;
                MoveWordLeft();
                selectIndex = saved;
                cursorIndex = Math.Max(cursorIndex, saved);
                return;
            }
            selectIndex = cursorIndex;
            MoveWordLeft();
            selectIndex = saved;
        }

        public void SelectToStartOfNextWord()
        {
            m_AltCursor = -1;
            cursorIndex = FindStartOfNextWord(cursorIndex);
        }

        public void SelectToEndOfPreviousWord()
        {
            m_AltCursor = -1;
            cursorIndex = FindEndOfPreviousWord(cursorIndex);
        }

        public void ExpandSelectGraphicalLineStart()
        {
            m_AltCursor = -1;
            if (cursorIndex < selectIndex)
            {
                cursorIndex = GetGraphicalLineStart(cursorIndex);
                return;
            }
            int old = cursorIndex;
            cursorIndex = GetGraphicalLineStart(selectIndex);
            selectIndex = old;
        }

        public void ExpandSelectGraphicalLineEnd()
        {
            m_AltCursor = -1;
            if (selectIndex < cursorIndex)
            {
                cursorIndex = GetGraphicalLineEnd(cursorIndex);
                return;
            }
            int old = cursorIndex;
            cursorIndex = GetGraphicalLineEnd(selectIndex);
            selectIndex = old;
        }

        public void SelectGraphicalLineStart()
        {
            m_AltCursor = -1;
            cursorIndex = GetGraphicalLineStart(cursorIndex);
        }

        public void SelectGraphicalLineEnd()
        {
            m_AltCursor = -1;
            cursorIndex = GetGraphicalLineEnd(cursorIndex);
        }

        public void SelectParagraphForward()
        {
            m_AltCursor = -1;
            bool wasBehind = cursorIndex < selectIndex;
            if (cursorIndex >= length)
                return;
            int i = NextLineFeedFrom(cursorIndex + 1);
            cursorIndex = i >= 0 ? i : length;
            if (wasBehind && cursorIndex > selectIndex)
                cursorIndex = selectIndex;
        }

        public void SelectParagraphBackward()
        {
            m_AltCursor = -1;
            bool wasInFront = cursorIndex > selectIndex;
            if (cursorIndex < 2)
            {
                cursorIndex = selectIndex = 0;
                return;
            }
            cursorIndex = LastLineFeedAtOrBefore(cursorIndex - 2) + 1;
            if (wasInFront && cursorIndex < selectIndex)
                cursorIndex = selectIndex;
        }

        public void SelectCurrentWord()
        {
            m_AltCursor = -1;
            selectIndex = cursorIndex;
            int n = length;
            if (n == 0)
                return;
            if (cursorIndex >= n)
                cursorIndex = n - 1;
            if (selectIndex >= n)
                selectIndex--;
            if (cursorIndex < selectIndex)
            {
                cursorIndex = FindEndOfClassification(cursorIndex, -1);
                selectIndex = FindEndOfClassification(selectIndex, 1);
            }
            else
            {
                cursorIndex = FindEndOfClassification(cursorIndex, 1);
                selectIndex = FindEndOfClassification(selectIndex, -1);
            }
            m_JustSelected = true;
        }

        public void SelectCurrentParagraph()
        {
            m_AltCursor = -1;
            if (cursorIndex < length)
            {
                int i = NextLineFeedFrom(cursorIndex);
                cursorIndex = i >= 0 ? i + 1 : length;
            }
            if (selectIndex != 0)
                selectIndex = LastLineFeedAtOrBefore(selectIndex - 1) + 1;
        }

        // The drag of a selection from the drag start to the point, by characters, words or
        // paragraphs.
        public void SelectToPosition(Vector2 cursorPosition)
        {
            int i = IndexAt(cursorPosition + scrollOffset);
            int n = length;
            if (!m_WholeWordDrag)
            {
                cursorIndex = i;
                return;
            }
            if (m_DragSnapping == DblClickSnapping.WORDS)
            {
                if (i < m_DragStart)
                {
                    cursorIndex = FindEndOfClassification(i, -1);
                    selectIndex = FindEndOfClassification(m_DragStart, 1);
                    return;
                }
                if (i >= n)
                    i = n - 1;
                cursorIndex = FindEndOfClassification(i, 1);
                selectIndex = FindEndOfClassification(m_DragStart - 1, -1);
                return;
            }
            if (i < m_DragStart)
            {
                cursorIndex = i >= 2 ? LastLineFeedAtOrBefore(i - 2) + 1 : 0;
                // The drag start's own paragraph boundary; no line feed before it is the text's start.
                selectIndex = Math.Max(LastLineFeedAtOrBefore(Math.Min(m_DragStart, n - 1)), 0);
                return;
            }
            if (i < n)
            {
                int next = NextLineFeedFrom(i + 1);
                cursorIndex = next >= 0 ? next + 1 : n;
            }
            else
            {
                cursorIndex = n;
            }
            selectIndex = m_DragStart >= 2 ? LastLineFeedAtOrBefore(m_DragStart - 2) + 1 : 0;
        }

        // --- word scanning -----------------------------------------------------------------------

        static bool IsLetterLike(char c)
        {
            return char.IsLetterOrDigit(c) || c == '\'';
        }

        // 0 letter-like, 1 other, 3 whitespace.
        static int ClassifyChar(char c)
        {
            if (char.IsWhiteSpace(c))
                return 3;
            return IsLetterLike(c) ? 0 : 1;
        }

        public int FindNextSeperator(int startPos)
        {
            string t = text;
            int n = t.Length;
            while (startPos < n && !IsLetterLike(t[startPos]))
                startPos++;
            while (startPos < n && IsLetterLike(t[startPos]))
                startPos++;
            return startPos;
        }

        public int FindPrevSeperator(int startPos)
        {
            string t = text;
            startPos--;
            while (startPos > 0 && !IsLetterLike(t[startPos]))
                startPos--;
            while (startPos >= 0 && IsLetterLike(t[startPos]))
                startPos--;
            return startPos + 1;
        }

        public int FindStartOfNextWord(int p)
        {
            string t = text;
            int n = t.Length;
            if (p == n)
                return p;
            char c = t[p];
            int cls = ClassifyChar(c);
            if (cls != 3)
            {
                p++;
                while (p < n && ClassifyChar(t[p]) == cls)
                    p++;
            }
            else if (c == '\t' || c == '\n')
            {
                return p + 1;
            }
            if (p == n)
                return p;
            if (t[p] != ' ')
                return p;
            while (p < n && char.IsWhiteSpace(t[p]))
                p++;
            return p;
        }

        public int FindEndOfPreviousWord(int p)
        {
            string t = text;
            if (p == 0)
                return p;
            p--;
            while (p > 0 && t[p] == ' ')
                p--;
            int cls = ClassifyChar(t[p]);
            if (cls != 3)
                while (p > 0 && ClassifyChar(t[p - 1]) == cls)
                    p--;
            return p;
        }

        public int FindEndOfClassification(int p, int dir)
        {
            string t = text;
            int n = t.Length;
            if (p < 0 || p >= n)
                return p;
            int cls = ClassifyChar(t[p]);
            while (true)
            {
                p += dir;
                if (p < 0)
                    return 0;
                if (p >= n)
                    return n;
                if (ClassifyChar(t[p]) != cls)
                    return dir == 1 ? p : p + 1;
            }
        }

        int GetGraphicalLineStart(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x = 0;
            return IndexAt(point);
        }

        int GetGraphicalLineEnd(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x += 5000;
            return IndexAt(point);
        }

        // -1 when there is none, also for a search start before the text.
        int LastLineFeedAtOrBefore(int p)
        {
            return p < 0 ? -1 : text.LastIndexOf('\n', p);
        }

        int NextLineFeedFrom(int p)
        {
            return text.IndexOf('\n', p);
        }

        // --- key handling ------------------------------------------------------------------------

        static readonly string[] s_SharedKeys = {
            "left", "right", "up", "down", "#left", "#right", "#up", "#down", "delete", "backspace", "#backspace",
        };
        static readonly TextEditOp[] s_SharedOps = {
            TextEditOp.MoveLeft, TextEditOp.MoveRight, TextEditOp.MoveUp, TextEditOp.MoveDown,
            TextEditOp.SelectLeft, TextEditOp.SelectRight, TextEditOp.SelectUp, TextEditOp.SelectDown,
            TextEditOp.Delete, TextEditOp.Backspace, TextEditOp.Backspace,
        };

        // The desktop-style players (platforms 2, 5 and 7): command and alt keys.
        static readonly string[] s_CommandKeys = {
            "%left", "%right", "&left", "&right", "&up", "&down", "^left", "^right", "^up", "^down",
            "#&left", "#&right", "#&up", "#&down", "#%left", "#%right", "&delete", "&backspace",
            "%a", "%x", "%c", "%v", "#delete", "^insert", "#insert",
        };
        static readonly TextEditOp[] s_CommandOps = {
            TextEditOp.MoveGraphicalLineStart, TextEditOp.MoveGraphicalLineEnd, TextEditOp.MoveWordLeft,
            TextEditOp.MoveWordRight, TextEditOp.MoveParagraphBackward, TextEditOp.MoveParagraphForward,
            TextEditOp.MoveToEndOfPreviousWord, TextEditOp.MoveToStartOfNextWord, TextEditOp.MoveParagraphBackward,
            TextEditOp.MoveParagraphForward, TextEditOp.SelectToEndOfPreviousWord, TextEditOp.SelectToStartOfNextWord,
            TextEditOp.SelectParagraphBackward, TextEditOp.SelectParagraphForward, TextEditOp.SelectGraphicalLineStart,
            TextEditOp.SelectGraphicalLineEnd, TextEditOp.DeleteWordForward, TextEditOp.DeleteWordBack,
            TextEditOp.SelectAll, TextEditOp.Cut, TextEditOp.Copy, TextEditOp.Paste, TextEditOp.Cut, TextEditOp.Copy,
            TextEditOp.Paste,
        };

        // Every other platform, this device's included: control and home/end keys.
        static readonly string[] s_ControlKeys = {
            "home", "end", "^left", "^right", "^up", "^down", "%left", "%right", "%up", "%down", "#home", "#end",
            "#%left", "#%right", "#%up", "#%down", "#^left", "#^right", "#^up", "#^down", "#&left", "#&right",
            "#&up", "#&down", "^a", "^x", "^c", "^v", "^d", "^h", "^b", "^f", "&home", "&end", "^delete",
            "^backspace",
        };
        static readonly TextEditOp[] s_ControlOps = {
            TextEditOp.MoveGraphicalLineStart, TextEditOp.MoveGraphicalLineEnd, TextEditOp.MoveWordLeft,
            TextEditOp.MoveWordRight, TextEditOp.MoveParagraphBackward, TextEditOp.MoveParagraphForward,
            TextEditOp.MoveGraphicalLineStart, TextEditOp.MoveGraphicalLineEnd, TextEditOp.MoveTextStart,
            TextEditOp.MoveTextEnd, TextEditOp.SelectTextStart, TextEditOp.SelectTextEnd,
            TextEditOp.ExpandSelectGraphicalLineStart, TextEditOp.ExpandSelectGraphicalLineEnd,
            TextEditOp.SelectParagraphBackward, TextEditOp.SelectParagraphForward, TextEditOp.SelectWordLeft,
            TextEditOp.SelectWordRight, TextEditOp.SelectParagraphBackward, TextEditOp.SelectParagraphForward,
            TextEditOp.ExpandSelectGraphicalLineStart, TextEditOp.ExpandSelectGraphicalLineEnd,
            TextEditOp.SelectTextStart, TextEditOp.SelectTextEnd, TextEditOp.SelectAll, TextEditOp.Cut,
            TextEditOp.Copy, TextEditOp.Paste, TextEditOp.Delete, TextEditOp.Backspace, TextEditOp.MoveLeft,
            TextEditOp.MoveRight, TextEditOp.MoveLineStart, TextEditOp.MoveLineEnd, TextEditOp.DeleteWordForward,
            TextEditOp.DeleteWordBack,
        };

        static void MapKey(Dictionary<Event, TextEditOp> table, string key, TextEditOp action)
        {
            table[Event.KeyboardEvent(key)] = action;
        }

        // The key table of a platform: the shared keys, then the platform's own set.
        internal static Dictionary<Event, TextEditOp> BuildKeyActions(int platform)
        {
            Dictionary<Event, TextEditOp> table = new Dictionary<Event, TextEditOp>();
            for (int i = 0; i < s_SharedKeys.Length; ++i)
                MapKey(table, s_SharedKeys[i], s_SharedOps[i]);
            bool commandKeys = platform == 2 || platform == 5 || platform == 7;
            string[] keys = commandKeys ? s_CommandKeys : s_ControlKeys;
            TextEditOp[] ops = commandKeys ? s_CommandOps : s_ControlOps;
            for (int i = 0; i < keys.Length; ++i)
                MapKey(table, keys[i], ops[i]);
            return table;
        }

        static void InitKeyActions()
        {
            if (s_KeyActions == null)
                s_KeyActions = BuildKeyActions((int)Application.platform);
        }

        internal static int keyActionCount
        {
            get
            {
                InitKeyActions();
                return s_KeyActions.Count;
            }
        }

        // True when the key has an operation, whether or not it changed the text; caps lock is
        // not part of the lookup.
        public bool HandleKeyEvent(Event e)
        {
            InitKeyActions();
            EventModifiers saved = e.modifiers;
            e.modifiers &= ~EventModifiers.CapsLock;
            try
            {
                TextEditOp op;
                if (!s_KeyActions.TryGetValue(e, out op))
                    return false;
                PerformOperation(op);
                return true;
            }
            finally
            {
                e.modifiers = saved;
            }
        }

        // True when the operation changed the text. The indices are clamped first, so that a text
        // shortened from outside cannot take an operation past its end.
        public bool PerformOperation(TextEditOp operation)
        {
            ClampPos();
            switch (operation)
            {
            case TextEditOp.MoveLeft: MoveLeft(); break;
            case TextEditOp.MoveRight: MoveRight(); break;
            case TextEditOp.MoveUp: MoveUp(); break;
            case TextEditOp.MoveDown: MoveDown(); break;
            case TextEditOp.MoveLineStart: MoveLineStart(); break;
            case TextEditOp.MoveLineEnd: MoveLineEnd(); break;
            case TextEditOp.MoveTextStart: MoveTextStart(); break;
            case TextEditOp.MoveTextEnd: MoveTextEnd(); break;
            case TextEditOp.MoveGraphicalLineStart: MoveGraphicalLineStart(); break;
            case TextEditOp.MoveGraphicalLineEnd: MoveGraphicalLineEnd(); break;
            case TextEditOp.MoveWordLeft: MoveWordLeft(); break;
            case TextEditOp.MoveWordRight: MoveWordRight(); break;
            case TextEditOp.MoveParagraphForward: MoveParagraphForward(); break;
            case TextEditOp.MoveParagraphBackward: MoveParagraphBackward(); break;
            case TextEditOp.MoveToStartOfNextWord: MoveToStartOfNextWord(); break;
            case TextEditOp.MoveToEndOfPreviousWord: MoveToEndOfPreviousWord(); break;
            case TextEditOp.SelectLeft: SelectLeft(); break;
            case TextEditOp.SelectRight: SelectRight(); break;
            case TextEditOp.SelectUp: SelectUp(); break;
            case TextEditOp.SelectDown: SelectDown(); break;
            case TextEditOp.SelectTextStart: SelectTextStart(); break;
            case TextEditOp.SelectTextEnd: SelectTextEnd(); break;
            case TextEditOp.ExpandSelectGraphicalLineStart: ExpandSelectGraphicalLineStart(); break;
            case TextEditOp.ExpandSelectGraphicalLineEnd: ExpandSelectGraphicalLineEnd(); break;
            case TextEditOp.SelectGraphicalLineStart: SelectGraphicalLineStart(); break;
            case TextEditOp.SelectGraphicalLineEnd: SelectGraphicalLineEnd(); break;
            case TextEditOp.SelectWordLeft: SelectWordLeft(); break;
            case TextEditOp.SelectWordRight: SelectWordRight(); break;
            case TextEditOp.SelectToEndOfPreviousWord: SelectToEndOfPreviousWord(); break;
            case TextEditOp.SelectToStartOfNextWord: SelectToStartOfNextWord(); break;
            case TextEditOp.SelectParagraphBackward: SelectParagraphBackward(); break;
            case TextEditOp.SelectParagraphForward: SelectParagraphForward(); break;
            case TextEditOp.Delete: return Delete();
            case TextEditOp.Backspace: return Backspace();
            case TextEditOp.DeleteWordBack: return DeleteWordBack();
            case TextEditOp.DeleteWordForward: return DeleteWordForward();
            case TextEditOp.Cut: return Cut();
            case TextEditOp.Copy: Copy(); break;
            case TextEditOp.Paste: return Paste();
            case TextEditOp.SelectAll: SelectAll(); break;
            case TextEditOp.SelectNone: SelectNone(); break;
            default:
                Debug.Log("The text editor has no operation for the code " + (int)operation);
                break;
            }
            return false;
        }

        // --- drawing -----------------------------------------------------------------------------

        // Draws the field with its selection, scrolled so that the cursor shows; a composition of
        // the input method is drawn in place of the selection.
        public void DrawCursor(string newText)
        {
            ClampPos();
            string shownBefore = content.text;
            string drawn = newText ?? "";
            string composition = Input.compositionString;
            bool composing = !string.IsNullOrEmpty(composition);
            if (composing)
            {
                int before = Math.Min(cursorIndex, drawn.Length);
                int after = Math.Min(selectIndex, drawn.Length);
                content.text = drawn.Substring(0, before) + composition + drawn.Substring(after);
            }
            else
            {
                content.text = drawn;
            }
            float lineHeight = style.lineHeight;
            graphicalCursorPos =
                style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), content, cursorIndex);
            Input.compositionCursorPos = graphicalCursorPos + new Vector2(position.x, position.y + lineHeight);
            ScrollToCursor(style.padding.Remove(position), style.CalcSize(content), lineHeight);
            style.contentOffset = -scrollOffset;
            style.Internal_clipOffset = scrollOffset;
            if (composing)
                style.DrawWithTextSelection(position, content, controlID, cursorIndex, cursorIndex + composition.Length,
                                            true);
            else
                style.DrawWithTextSelection(position, content, controlID, cursorIndex, selectIndex);
            if (m_AltCursor != -1)
                style.DrawCursor(position, content, controlID, m_AltCursor);
            style.contentOffset = Vector2.zero;
            style.Internal_clipOffset = Vector2.zero;
            content.text = shownBefore;
        }

        // Compared in double precision, as the scroll offset always was.
        void ScrollToCursor(Rect r, Vector2 size, float lineHeight)
        {
            RectOffset padding = style.padding;
            double x = scrollOffset.x;
            double y = scrollOffset.y;
            double gx = graphicalCursorPos.x;
            double gy = graphicalCursorPos.y;
            if (size.x < r.width)
            {
                x = 0;
            }
            else
            {
                if (x + r.width < gx + 1)
                    x = gx - r.width;
                if (gx < x + padding.left)
                    x = gx - padding.left;
            }
            if (size.y < r.height)
            {
                y = 0;
            }
            else
            {
                if (y + r.height + padding.top < gy + lineHeight)
                    y = gy - r.height - padding.top + lineHeight;
                if (gy < y + padding.top)
                    y = gy - padding.top;
            }
            if (y > 0 && size.y - y < r.height)
                y = size.y - r.height - padding.top - padding.bottom;
            y = Math.Max(y, 0);
            scrollOffset = new Vector2((float)x, (float)y);
        }
    }
}
