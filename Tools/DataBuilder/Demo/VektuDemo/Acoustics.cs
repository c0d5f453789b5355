using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // Reports the hall's reverb zone as the script API reads it: its environment, decay time and
    // room level.
    public class Acoustics : MonoBehaviour
    {
        void Start()
        {
            AudioReverbZone zone = GetComponent(typeof(AudioReverbZone)) as AudioReverbZone;
            if (zone == null)
            {
                Debug.Log("Acoustics: no zone");
                return;
            }
            Debug.Log("Acoustics: zone preset " + (int)zone.reverbPreset + ", decay " +
                      zone.decayTime.ToString("F2", CultureInfo.InvariantCulture) + " s, room " +
                      zone.room);
        }
    }
}
