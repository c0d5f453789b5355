using System;
using System.Collections;
using VektuEngine;

namespace VektuDemo
{
    // Fetches a text and the depot bundle (through the bundle cache) from the server that
    // VEKTU_DEMO_SERVER names, logs what arrived and quits the player; without a server it does
    // nothing.
    public class WebFetcher : MonoBehaviour
    {
        const int DepotVersion = 1;

        void Start()
        {
            string server = Environment.GetEnvironmentVariable("VEKTU_DEMO_SERVER");
            if (!string.IsNullOrEmpty(server))
                StartCoroutine(Fetch(server));
        }

        IEnumerator Fetch(string server)
        {
            WWW news = new WWW(server + "/files/news.txt");
            yield return news;
            Debug.Log("WebFetcher: news " + (news.error == null ? news.text : "failed: " + news.error));
            news.Dispose();

            WWW depot = WWW.LoadFromCacheOrDownload(server + "/files/Depot.bundle", DepotVersion);
            yield return depot;
            AssetBundle bundle = depot.assetBundle;
            Debug.Log("WebFetcher: depot " + (bundle != null ? "arrived" : "failed: " + depot.error));
            depot.Dispose();
            Application.Quit();
        }
    }
}
