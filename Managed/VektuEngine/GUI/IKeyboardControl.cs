namespace VektuEngine
{
    // A control's state object that hears when its control gains and loses keyboard focus.
    public interface IKeyboardControl
    {
        void OnFocus();
        void OnLostFocus();
    }
}
