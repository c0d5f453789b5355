using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The last level's title: sets its text mesh's text and logs how large the text came out in
    // its font, and whether the font has a Latin and a CJK letter.
    public class Titler : MonoBehaviour
    {
        void Start()
        {
            TextMesh title = (TextMesh)GetComponent(typeof(TextMesh));
            title.text = "Vektu Demo";
            Vector3 size = renderer.bounds.size;
            Font font = title.font;
            Debug.Log("Titler: \"" + title.text + "\" in font \"" + font.name + "\" is " +
                      size.x.ToString("F2", CultureInfo.InvariantCulture) + " x " +
                      size.y.ToString("F2", CultureInfo.InvariantCulture) + " m; has A " +
                      font.HasCharacter('A') + ", has U+4E00 " + font.HasCharacter('\u4E00'));
        }
    }
}
