using System.Collections;
using VektuEngine;

namespace VektuDemo
{
    // Asks for a kind of device access that is not granted from the start, so that the request
    // waits for the authorization dialog, and logs how it ended.
    public class AccessRequester : MonoBehaviour
    {
        const UserAuthorization kNotGranted = (UserAuthorization)4;

        IEnumerator Start()
        {
            yield return Application.RequestUserAuthorization(kNotGranted);
            Debug.Log("AccessRequester: request done, granted " + Application.HasUserAuthorization(kNotGranted));
        }
    }
}
