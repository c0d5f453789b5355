namespace VektuEngine
{
    // One slider call's handling of the current event: built on the caller's stack, it answers the
    // new value and keeps only the thumb rectangle it computed, at most once per call.
    internal struct SliderHandler
    {
        const float kThumbGrabBand = 12;
        const float kPageFraction = 0.9f;

        readonly Rect position;
        readonly float currentValue;
        readonly float size;
        readonly float start;
        readonly float end;
        readonly GUIStyle slider;
        readonly GUIStyle thumb;
        readonly bool horiz;
        readonly int id;
        Rect m_ThumbRect;
        bool m_HasThumbRect;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle slider,
                             GUIStyle thumb, bool horiz, int id)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.slider = slider;
            this.thumb = thumb;
            this.horiz = horiz;
            this.id = id;
            m_ThumbRect = new Rect();
            m_HasThumbRect = false;
        }

        public float Handle()
        {
            if (slider == null || thumb == null)
                return currentValue;
            switch (CurrentEventType())
            {
            case EventType.MouseDown:
                return OnMouseDown();
            case EventType.MouseUp:
                return OnMouseUp();
            case EventType.MouseDrag:
                return OnMouseDrag();
            case EventType.Repaint:
                return OnRepaint();
            default:
                return currentValue;
            }
        }

        float OnMouseDown()
        {
            Event evt = CurrentEvent();
            if (!position.Contains(evt.mousePosition) || IsEmptySlider() || !HasTravel())
                return currentValue;
            GUI.scrollTroughSide = 0;
            GUIUtility.hotControl = id;
            evt.Use();
            if (ThumbSelectionRect().Contains(evt.mousePosition))
            {
                StartDraggingWithValue(ClampedCurrentValue());
                return currentValue;
            }
            GUI.changed = true;
            if (SupportsPageMovements())
            {
                SliderState().dragging = false;
                GUI.nextScrollStepTime = GUIRepeatClock.nowMilliseconds + GUI.kFirstRepeatMilliseconds;
                GUI.scrollTroughSide = CurrentScrollTroughSide();
                return PageMovementValue();
            }
            float value = ValueForCurrentMousePosition();
            StartDraggingWithValue(value);
            return Clamp(value);
        }

        float OnMouseDrag()
        {
            if (GUIUtility.hotControl != id)
                return currentValue;
            SliderState state = SliderState();
            if (!state.dragging)
                return currentValue;
            GUI.changed = true;
            CurrentEvent().Use();
            return Clamp(state.dragStartValue + (MousePosition() - state.dragStartPosition) / ValuesPerPixel());
        }

        float OnMouseUp()
        {
            if (GUIUtility.hotControl == id)
            {
                CurrentEvent().Use();
                GUIUtility.hotControl = 0;
            }
            return currentValue;
        }

        float OnRepaint()
        {
            slider.Draw(position, GUIContent.none, id);
            thumb.Draw(ThumbRect(), GUIContent.none, id);
            Vector2 pointer = CurrentEvent().mousePosition;
            if (GUIUtility.hotControl != id || !position.Contains(pointer) || IsEmptySlider())
                return currentValue;
            if (ThumbRect().Contains(pointer))
            {
                // The paging thumb has reached the pointer: the press ends.
                if (GUI.scrollTroughSide != 0)
                    GUIUtility.hotControl = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            double now = GUIRepeatClock.nowMilliseconds;
            if (now < GUI.nextScrollStepTime)
                return currentValue;
            if (CurrentScrollTroughSide() != GUI.scrollTroughSide)
                return currentValue;
            GUI.nextScrollStepTime = now + GUI.kRepeatMilliseconds;
            if (!SupportsPageMovements())
                return ClampedCurrentValue();
            SliderState().dragging = false;
            GUI.changed = true;
            return PageMovementValue();
        }

        EventType CurrentEventType()
        {
            return CurrentEvent().GetTypeForControl(id);
        }

        int CurrentScrollTroughSide()
        {
            Vector2 pointer = CurrentEvent().mousePosition;
            float thumbStart = horiz ? ThumbRect().x : ThumbRect().y;
            return thumbStart < (horiz ? pointer.x : pointer.y) ? 1 : -1;
        }

        bool IsEmptySlider()
        {
            return start == end;
        }

        // A trough with no room beyond its padding and thumb moves its thumb by no pixel per unit,
        // and one of an empty range by infinitely many: neither can be dragged or paged.
        bool HasTravel()
        {
            float k = ValuesPerPixel();
            return k != 0 && !float.IsNaN(k) && !float.IsInfinity(k);
        }

        bool SupportsPageMovements()
        {
            return size != 0 && GUI.usePageScrollbars;
        }

        float PageMovementValue()
        {
            float sign = end < start ? -1 : 1;
            float page = size * sign * kPageFraction;
            return Clamp(PageUpMovementBound() < MousePosition() ? currentValue + page : currentValue - page);
        }

        float PageUpMovementBound()
        {
            return horiz ? ThumbRect().xMax - position.x : ThumbRect().yMax - position.y;
        }

        static Event CurrentEvent()
        {
            return Event.current;
        }

        float ValueForCurrentMousePosition()
        {
            float thumbLength = horiz ? ThumbRect().width : ThumbRect().height;
            return (MousePosition() - thumbLength * 0.5f) / ValuesPerPixel() + start - size * 0.5f;
        }

        // A thumb larger than the range leaves no room to move: the value stays at the range's
        // start rather than below it by the difference.
        float Clamp(float value)
        {
            float min = MinValue();
            return Mathf.Clamp(value, min, Mathf.Max(min, MaxValue()));
        }

        // Presses within this band grab the thumb, however thin it is drawn.
        internal Rect ThumbSelectionRect()
        {
            Rect rect = ThumbRect();
            if (rect.width < kThumbGrabBand)
            {
                rect.x -= (kThumbGrabBand - rect.width) / 2;
                rect.width = kThumbGrabBand;
            }
            if (rect.height < kThumbGrabBand)
            {
                rect.y -= (kThumbGrabBand - rect.height) / 2;
                rect.height = kThumbGrabBand;
            }
            return rect;
        }

        void StartDraggingWithValue(float dragStartValue)
        {
            SliderState state = SliderState();
            state.dragStartPosition = MousePosition();
            state.dragStartValue = dragStartValue;
            state.dragging = true;
        }

        SliderState SliderState()
        {
            return (SliderState)GUIUtility.GetStateObject(typeof(SliderState), id);
        }

        internal Rect ThumbRect()
        {
            if (!m_HasThumbRect)
            {
                m_ThumbRect = horiz ? HorizontalThumbRect() : VerticalThumbRect();
                if (!IsFinite(m_ThumbRect))
                    m_ThumbRect = ThumbAtTroughStart();
                m_HasThumbRect = true;
            }
            return m_ThumbRect;
        }

        Rect HorizontalThumbRect()
        {
            float k = ValuesPerPixel();
            float v = ClampedCurrentValue();
            RectOffset padding = slider.padding;
            float y = position.y + padding.top;
            float height = position.height - padding.top - padding.bottom;
            if (start < end)
                return new Rect((v - start) * k + position.x + padding.left, y, size * k + ThumbSize(), height);
            return new Rect((v + size - start) * k + position.x + padding.left, y, -size * k + ThumbSize(), height);
        }

        Rect VerticalThumbRect()
        {
            float k = ValuesPerPixel();
            float v = ClampedCurrentValue();
            RectOffset padding = slider.padding;
            float x = position.x + padding.left;
            float width = position.width - padding.left - padding.right;
            if (start < end)
                return new Rect(x, (v - start) * k + position.y + padding.top, width, size * k + ThumbSize());
            return new Rect(x, (v + size - start) * k + position.y + padding.top, width, -size * k + ThumbSize());
        }

        // Where a thumb whose place cannot be computed (an empty range, a trough without room, a
        // value or size that is not a number) is drawn instead of at a NaN or infinite rectangle.
        Rect ThumbAtTroughStart()
        {
            RectOffset padding = slider.padding;
            if (horiz)
                return new Rect(position.x + padding.left, position.y + padding.top, ThumbSize(),
                                position.height - padding.top - padding.bottom);
            return new Rect(position.x + padding.left, position.y + padding.top,
                            position.width - padding.left - padding.right, ThumbSize());
        }

        static bool IsFinite(Rect rect)
        {
            return IsFinite(rect.x) && IsFinite(rect.y) && IsFinite(rect.width) && IsFinite(rect.height);
        }

        static bool IsFinite(float value)
        {
            return !float.IsNaN(value) && !float.IsInfinity(value);
        }

        float ClampedCurrentValue()
        {
            return Clamp(currentValue);
        }

        float MousePosition()
        {
            Vector2 pointer = CurrentEvent().mousePosition;
            return horiz ? pointer.x - position.x : pointer.y - position.y;
        }

        // Pixels per value unit despite the name; negative for a reversed range.
        float ValuesPerPixel()
        {
            RectOffset padding = slider.padding;
            if (horiz)
                return (position.width - padding.left - padding.right - ThumbSize()) / (end - start);
            return (position.height - padding.top - padding.bottom - ThumbSize()) / (end - start);
        }

        float ThumbSize()
        {
            if (horiz)
                return thumb.fixedWidth != 0 ? thumb.fixedWidth : thumb.padding.left + thumb.padding.right;
            return thumb.fixedHeight != 0 ? thumb.fixedHeight : thumb.padding.top + thumb.padding.bottom;
        }

        float MinValue()
        {
            return Mathf.Min(start, end);
        }

        float MaxValue()
        {
            return Mathf.Max(start, end) - size;
        }
    }
}
