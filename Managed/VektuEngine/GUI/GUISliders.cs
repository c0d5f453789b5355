namespace VektuEngine
{
    // Sliders and scrollbars: a trough with a thumb that is dragged or paged, and for scrollbars
    // a thumb with a size between two arrow buttons that step the value while held. The repeat
    // state is shared by every slider, since only the hot control can be held.
    public partial class GUI
    {
        const float kScrollStepSize = 10;
        internal const double kFirstRepeatMilliseconds = 250;
        internal const double kRepeatMilliseconds = 30;

        // Suffixes a scrollbar's style name takes to find its thumb and arrow button styles.
        const string kThumbSuffix = "thumb";
        const string kLeftButtonSuffix = "leftbutton";
        const string kRightButtonSuffix = "rightbutton";
        const string kUpButtonSuffix = "upbutton";
        const string kDownButtonSuffix = "downbutton";

        static int s_ScrollControlID;

        // Earliest time of the next repeat step, in milliseconds of the repeat clock.
        internal static double nextScrollStepTime { get; set; } = GUIRepeatClock.nowMilliseconds;

        // The side (-1 or +1) of the thumb the trough is being paged on; 0 when none is.
        internal static int scrollTroughSide { get; set; }

        // The slider control ID of the scrollbar whose arrow is held; 0 when none is.
        internal static int scrollControlID { get { return s_ScrollControlID; } set { s_ScrollControlID = value; } }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, s_Skin.horizontalSlider,
                                    s_Skin.horizontalSliderThumb);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue,
                                             GUIStyle slider, GUIStyle thumb)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Plain, position);
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, s_Skin.verticalSlider,
                                  s_Skin.verticalSliderThumb);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue,
                                           GUIStyle slider, GUIStyle thumb)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Plain, position);
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false, id);
        }

        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider,
                                   GUIStyle thumb, bool horiz, int id)
        {
            GUIUtility.CheckOnGUI();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                                float rightValue)
        {
            return Scroller(position, value, size, leftValue, rightValue, s_Skin.horizontalScrollbar,
                            s_Skin.horizontalScrollbarThumb, s_Skin.horizontalScrollbarLeftButton,
                            s_Skin.horizontalScrollbarRightButton, true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                                float rightValue, GUIStyle style)
        {
            return Scroller(position, value, size, leftValue, rightValue, style, StyleWithSuffix(style, kThumbSuffix),
                            StyleWithSuffix(style, kLeftButtonSuffix), StyleWithSuffix(style, kRightButtonSuffix),
                            true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                              float bottomValue)
        {
            return Scroller(position, value, size, topValue, bottomValue, s_Skin.verticalScrollbar,
                            s_Skin.verticalScrollbarThumb, s_Skin.verticalScrollbarUpButton,
                            s_Skin.verticalScrollbarDownButton, false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                              float bottomValue, GUIStyle style)
        {
            return Scroller(position, value, size, topValue, bottomValue, style, StyleWithSuffix(style, kThumbSuffix),
                            StyleWithSuffix(style, kUpButtonSuffix), StyleWithSuffix(style, kDownButtonSuffix),
                            false);
        }

        // A null style has no name to look up; the scrollbar is then inert like a slider without one.
        static GUIStyle StyleWithSuffix(GUIStyle style, string suffix)
        {
            return style == null ? null : s_Skin.GetStyle(style.name + suffix);
        }

        internal static float Scroller(Rect position, float value, float size, float leftValue, float rightValue,
                                       GUIStyle slider, GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton,
                                       bool horiz)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Passive, position);
            Rect trough;
            Rect first;
            Rect second;
            ScrollerRectangles(position, leftButton, rightButton, horiz, out trough, out first, out second);
            value = Slider(trough, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            bool wasMouseUp = Event.current.type == EventType.MouseUp;
            float direction = leftValue < rightValue ? 1 : -1;
            if (ScrollerRepeatButton(id, first, leftButton))
                value -= kScrollStepSize * direction;
            if (ScrollerRepeatButton(id, second, rightButton))
                value += kScrollStepSize * direction;
            if (wasMouseUp && Event.current.type == EventType.Used)
                s_ScrollControlID = 0;
            return leftValue < rightValue ? ClampToRange(value, leftValue, rightValue - size)
                                          : ClampToRange(value, rightValue, leftValue - size);
        }

        // A size larger than the range (a scroll view's content smaller than its view) leaves the
        // value at the range's start, not below it by the difference, which would push the
        // content away from the view's edge; so does a value that is not a number, which would
        // offset a scroll view's content by NaN.
        static float ClampToRange(float value, float min, float max)
        {
            if (float.IsNaN(value))
                return min;
            return Mathf.Clamp(value, min, Mathf.Max(min, max));
        }

        // The trough between the two arrow buttons, whose fixed sizes along the axis they take.
        static void ScrollerRectangles(Rect position, GUIStyle leftButton, GUIStyle rightButton, bool horiz,
                                       out Rect trough, out Rect first, out Rect second)
        {
            float firstLength = ButtonLength(leftButton, horiz);
            float secondLength = ButtonLength(rightButton, horiz);
            if (horiz)
            {
                trough = new Rect(position.x + firstLength, position.y, position.width - firstLength - secondLength,
                                  position.height);
                first = new Rect(position.x, position.y, firstLength, position.height);
                second = new Rect(position.xMax - secondLength, position.y, secondLength, position.height);
                return;
            }
            trough = new Rect(position.x, position.y + firstLength, position.width,
                              position.height - firstLength - secondLength);
            first = new Rect(position.x, position.y, position.width, firstLength);
            second = new Rect(position.x, position.yMax - secondLength, position.width, secondLength);
        }

        static float ButtonLength(GUIStyle button, bool horiz)
        {
            if (button == null)
                return 0;
            return horiz ? button.fixedWidth : button.fixedHeight;
        }

        // True when the arrow first reports held, again after 250 ms, then every 30 ms.
        internal static bool ScrollerRepeatButton(int scrollerID, Rect rect, GUIStyle style)
        {
            if (style == null)
            {
                // No button to draw, but its control ID keeps every later control's in step.
                GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive, rect);
                return false;
            }
            if (!DoRepeatButton(rect, GUIContent.none, style, FocusType.Passive))
                return false;
            bool firstClick = s_ScrollControlID != scrollerID;
            s_ScrollControlID = scrollerID;
            bool result = false;
            double now = GUIRepeatClock.nowMilliseconds;
            if (firstClick)
            {
                result = true;
                nextScrollStepTime = now + kFirstRepeatMilliseconds;
            }
            else if (now >= nextScrollStepTime)
            {
                result = true;
                nextScrollStepTime = now + kRepeatMilliseconds;
            }
            if (result)
                s_Changed = true;
            if (Event.current.type == EventType.Repaint)
                InternalRepaintEditorWindow();
            return result;
        }
    }
}
