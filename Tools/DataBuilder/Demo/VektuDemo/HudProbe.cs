using VektuEngine;

namespace VektuDemo
{
    // The last level's head-up display check: in its third frame, once the GUI layer has drawn
    // and so taken in the badge and the hint, hit-tests the badge's centre through the layer and
    // logs what it hit and the hint's rectangle, in screen pixels from the bottom left.
    public class HudProbe : MonoBehaviour
    {
        const int kProbeFrame = 3;

        int m_Frames;

        void Update()
        {
            if (++m_Frames != kProbeFrame)
                return;
            GUILayer layer = (GUILayer)GetComponent(typeof(GUILayer));
            GUITexture badge = (GUITexture)GameObject.Find("Badge").GetComponent(typeof(GUITexture));
            GUIText hint = (GUIText)GameObject.Find("Hint").GetComponent(typeof(GUIText));
            Rect badgeRect = badge.GetScreenRect();
            Vector3 centre = new Vector3(badgeRect.x + badgeRect.width * 0.5f,
                                         badgeRect.y + badgeRect.height * 0.5f, 0);
            GUIElement hit = layer.HitTest(centre);
            Rect hintRect = hint.GetScreenRect();
            Debug.Log("HudProbe: hit \"" + (hit != null ? hit.name : "none") + "\" at " +
                      Whole(centre.x) + " " + Whole(centre.y) + "; hint rect " + Whole(hintRect.x) +
                      " " + Whole(hintRect.y) + " " + Whole(hintRect.width) + " " +
                      Whole(hintRect.height));
        }

        static string Whole(float value)
        {
            return Mathf.RoundToInt(value).ToString();
        }
    }
}
