// The message box behind the loader's ShowMessage; its window comes with the front end.
public class Popup : Bs
{
    public void ShowPopup(string text)
    {
    }
}
