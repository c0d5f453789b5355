using System.Collections.Generic;

namespace VektuEngine
{
    // Groups and scroll views: each opens a clipped local space on the clip stack for the controls
    // between its begin and end. A scroll view shows part of a larger content with scrollbars as
    // needed; the open ones form a stack so that ScrollTo and keyboard moves find the innermost.
    public partial class GUI
    {
        // Wheel pixels per unit of the event's delta.
        const float kScrollWheelStep = 20;

        static readonly Stack<ScrollViewState> s_ScrollViewStates = new Stack<ScrollViewState>();

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Temp(image), style); }

        // Only a group with content or a style of its own draws, and covers the pointer.
        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(beginGroupHint, FocusType.Passive);
            if (content != GUIContent.none || style != GUIStyle.none)
            {
                Event evt = Event.current;
                if (evt.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(evt.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position);
        }

        public static void EndGroup()
        {
            Event evt = Event.current;
            GUIClip.Pop(evt, evt.type);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, s_Skin.horizontalScrollbar,
                                   s_Skin.verticalScrollbar, s_Skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   s_Skin.horizontalScrollbar, s_Skin.verticalScrollbar, s_Skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar,
                                   verticalScrollbar, s_Skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, null);
        }

        internal static Vector2 DoBeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                                  bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                  GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                                  GUIStyle background)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, background);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              GUIStyle background)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(scrollViewHint, FocusType.Passive);
            ScrollViewState state = (ScrollViewState)GUIUtility.GetStateObject(typeof(ScrollViewState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.visibleRect = VisibleRect(position, viewRect, horizontalScrollbar, verticalScrollbar);
            s_ScrollViewStates.Push(state);
            Rect clip = position;
            Event evt = Event.current;
            switch (evt.type)
            {
            case EventType.Layout:
                RequestScrollbarIDs();
                RequestScrollbarIDs();
                break;
            case EventType.Used:
                break;
            default:
                clip = ScrollViewBars(evt, position, ref scrollPosition, viewRect, alwaysShowHorizontal,
                                      alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
                break;
            }
            GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x),
                                           Mathf.Round(-scrollPosition.y - viewRect.y)));
            Rect origin = GUIClip.Unclip(new Rect(0, 0, 0, 0));
            state.contentOrigin = new Vector2(origin.x, origin.y);
            return scrollPosition;
        }

        // The content that shows with both bars' room taken off. Their margins reduce the view too,
        // so that ScrollTo brings a control at the far edge fully into view.
        static Rect VisibleRect(Rect position, Rect viewRect, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return new Rect(viewRect.x, viewRect.y,
                            position.width - verticalScrollbar.fixedWidth - verticalScrollbar.margin.left,
                            position.height - horizontalScrollbar.fixedHeight - horizontalScrollbar.margin.top);
        }

        // Decides and draws the bars outside the layout and used passes; the clip they leave.
        static Rect ScrollViewBars(Event evt, Rect position, ref Vector2 scrollPosition, Rect viewRect,
                                   bool needH, bool needV, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                   GUIStyle background)
        {
            Rect clip = position;
            float horizontalRoom = horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
            if (needH || viewRect.width > clip.width)
            {
                clip.height -= horizontalRoom;
                needH = true;
            }
            if (needV || viewRect.height > clip.height)
            {
                clip.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                needV = true;
                if (!needH && viewRect.width > clip.width)
                {
                    clip.height -= horizontalRoom;
                    needH = true;
                }
            }
            if (evt.type == EventType.Repaint && background != null && background != GUIStyle.none)
                background.Draw(position, position.Contains(evt.mousePosition), false, needH && needV, false);
            if (needH && horizontalScrollbar != GUIStyle.none)
            {
                scrollPosition.x = HorizontalScrollbar(
                    new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight, clip.width,
                             horizontalScrollbar.fixedHeight),
                    scrollPosition.x, clip.width, 0, viewRect.width, horizontalScrollbar);
            }
            else
            {
                RequestScrollbarIDs();
                scrollPosition.x = 0;
            }
            if (needV)
            {
                scrollPosition.y = VerticalScrollbar(
                    new Rect(clip.xMax + verticalScrollbar.margin.left, clip.y, verticalScrollbar.fixedWidth,
                             clip.height),
                    scrollPosition.y, clip.height, 0, viewRect.height, verticalScrollbar);
            }
            else
            {
                RequestScrollbarIDs();
                scrollPosition.y = 0;
            }
            return clip;
        }

        // The IDs a hidden scrollbar would have taken: its slider's and its two arrows'.
        static void RequestScrollbarIDs()
        {
            GUIUtility.GetControlID(sliderHint, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive);
        }

        public static void EndScrollView()
        {
            EndScrollView(true);
        }

        // The wheel over the view scrolls it at its next BeginScrollView, not through this call.
        public static void EndScrollView(bool handleScrollWheel)
        {
            ScrollViewState state = s_ScrollViewStates.Peek();
            GUIUtility.CheckOnGUI();
            Event evt = Event.current;
            GUIClip.Pop(evt, evt.type);
            s_ScrollViewStates.Pop();
            if (!handleScrollWheel || evt.type != kScrollWheelEvent || !state.position.Contains(evt.mousePosition))
                return;
            state.scrollPosition += evt.delta * kScrollWheelStep;
            state.apply = true;
            evt.Use();
        }

        const EventType kScrollWheelEvent = (EventType)6;

        internal static ScrollViewState GetTopScrollView()
        {
            return s_ScrollViewStates.Count == 0 ? null : s_ScrollViewStates.Peek();
        }

        // Scrolls the innermost open scroll view so that the rectangle, in the current local
        // coordinates (a group inside the view has its own), shows. The view compares it in its
        // content's coordinates, which unclipped ones become by taking off the content's origin.
        public static void ScrollTo(Rect position)
        {
            ScrollViewState top = GetTopScrollView();
            if (top == null)
                throw new System.NullReferenceException("GUI.ScrollTo: no scroll view is open to scroll");
            Rect unclipped = GUIClip.Unclip(position);
            top.ScrollTo(new Rect(unclipped.x - top.contentOrigin.x, unclipped.y - top.contentOrigin.y,
                                  unclipped.width, unclipped.height));
        }
    }
}
