using System;
using System.Text;
using System.Text.RegularExpressions;
using VektuEngine;

// Immediate-mode controls that report their clicks, a centred window and the text helpers of
// the score board.
public partial class Bs
{
    const string LineSeparator = "\r\n";
    // One column of a table header: its title and the spacing after it.
    static readonly Regex tableColumn = new Regex(@"\w+\s*");

    public static bool Button(string text, GUIStyle style, params GUILayoutOption[] options)
    {
        return Clicked(GUILayout.Button(text, style, options), text);
    }

    public static bool Button(string text, params GUILayoutOption[] options)
    {
        return Clicked(GUILayout.Button(text, options), text);
    }

    public static bool Button(GUIContent content, params GUILayoutOption[] options)
    {
        return Clicked(GUILayout.Button(content, options), content == null ? "" : content.text);
    }

    public static bool Button(Texture2D image, params GUILayoutOption[] options)
    {
        return Clicked(GUILayout.Button(image, options), image == null ? "" : image.name);
    }

    static bool Clicked(bool pressed, string name)
    {
        if (pressed)
            OnButtonClick(name);
        return pressed;
    }

    // The click is reported while the account asks for it; the click sound plays whatever the
    // sound switch says.
    public static void OnButtonClick(string name)
    {
        if (_Loader == null)
            return;
        Account account = _Loader.account;
        if (account != null && account.reportClicks)
            Download(account.siteUrl + GameNames.Web.Click, answer => { },
                     GameNames.Web.Fields.Button, name);
        if (_Loader.clickSound != null && _Loader.cachedAudio != null)
            _Loader.cachedAudio.PlayOneShot(_Loader.clickSound);
    }

    public float Scroll(string label, float value, float min, float max)
    {
        return Scroll(label, value, min, max, 100);
    }

    public float Scroll(string label, float value, float min, float max, float scale)
    {
        GUILayout.BeginHorizontal();
        GUILayout.Label(label, GUILayout.ExpandWidth(false));
        value = GUILayout.HorizontalSlider(value, min, max);
        GUILayout.Label(ScrollText(value, scale));
        GUILayout.EndHorizontal();
        return value;
    }

    internal static string ScrollText(float value, float scale)
    {
        return (int)(value * scale) + (scale == 100 ? "%" : "");
    }

    public void DrawWindow(Vector2 size, string title, GUI.WindowFunction func, WindowEnum id)
    {
        DrawWindow((int)size.x, (int)size.y, title, func, id);
    }

    public void DrawWindow(int width, int height, string title, GUI.WindowFunction func, WindowEnum id)
    {
        GUI.Window((int)id, CenteredRect(width, height, Screen.width, Screen.height), func, title);
    }

    internal static Rect CenteredRect(int width, int height, int screenWidth, int screenHeight)
    {
        int w = Math.Min(width, screenWidth);
        int h = Math.Min(height, screenHeight);
        return new Rect((screenWidth - w) / 2, (screenHeight - h) / 2, w, h);
    }

    // A composite format whose placeholders are as wide as the header's columns; the last
    // column takes what is left of the row.
    public static string CreateTable(string header)
    {
        MatchCollection columns = tableColumn.Matches(header ?? "");
        var format = new StringBuilder();
        for (int i = 0; i < columns.Count; ++i)
        {
            format.Append('{').Append(i);
            if (i < columns.Count - 1)
                format.Append(",-").Append(columns[i].Length);
            format.Append('}');
        }
        return format.ToString();
    }

    public static string RemoveFirstLine(string text)
    {
        string[] lines = text.Split(new[] {LineSeparator}, StringSplitOptions.RemoveEmptyEntries);
        return string.Join(LineSeparator, lines, Math.Min(1, lines.Length), Math.Max(0, lines.Length - 1));
    }
}
