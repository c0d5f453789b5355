using System;
using System.Collections.Generic;
using VektuEngine;

// The menu's start-up requests to the web service, in their order. Each answer is checked where
// it enters; a refused one leaves its field as it was, with one warning naming the request.
public partial class LoaderGui
{
    // The names of the start-up texts on the service, and whether each is asked for on every
    // visit of the menu rather than only on the first.
    static readonly KeyValuePair<string, bool>[] StartupRequests =
    {
        new KeyValuePair<string, bool>("banned", true), new KeyValuePair<string, bool>("mapskip", true),
        new KeyValuePair<string, bool>("versions", true), new KeyValuePair<string, bool>("news", false),
        new KeyValuePair<string, bool>("music", false), new KeyValuePair<string, bool>("info", false),
        new KeyValuePair<string, bool>("announcement", false), new KeyValuePair<string, bool>("moderator", false),
        new KeyValuePair<string, bool>("servers", false), new KeyValuePair<string, bool>("outdated", false),
        new KeyValuePair<string, bool>("materialmaps", false), new KeyValuePair<string, bool>("title", false),
        new KeyValuePair<string, bool>("links", false),
    };

    string MenuBase
    {
        get
        {
            string configured = Account.ServiceBase;
            return configured == null ? menuUrl : configured + GameNames.Web.Menu;
        }
    }

    void SendStartupRequests(bool firstVisit)
    {
        string address = MenuBase;
        foreach (KeyValuePair<string, bool> request in StartupRequests)
        {
            if (!request.Value && !firstVisit)
                continue;
            if (request.Key == "mapskip" && Android)
                continue;
            string name = request.Key;
            Download(address + name, text => OnStartupAnswer(name, text));
        }
    }

    // The handler of one start-up answer.
    public void OnStartupAnswer(string request, string text)
    {
        string refusal = FrontEndReplies.CheckSize(text);
        if (refusal == null)
            refusal = Handle(_Loader, request, text);
        if (refusal != null)
            Debug.LogWarning("Menu: the " + request + " answer was refused: " + refusal);
    }

    static string Handle(Loader loader, string request, string text)
    {
        string[] lines;
        switch (request)
        {
            case "banned":
                FrontEndReplies.ReadLines(text, out lines);
                loader.bannedAddresses = lines;
                if (loader.myIp.Length > 0 && Array.IndexOf(lines, loader.myIp) >= 0)
                    loader.banned = true;
                return null;
            case "mapskip":
                int skip;
                // The maps may not be listed yet when the count arrives: it is bounded by nothing but zero.
                string refusal = FrontEndReplies.ReadCount(text, -1, out skip);
                if (refusal == null)
                    loader.mapSkip = skip;
                return refusal;
            case "versions":
                return CheckVersion(loader, text, PlatformVersionIndex);
            case "news":
                loader.news = text;
                return null;
            case "music":
                FrontEndReplies.ReadList(text, false, out loader.music);
                return null;
            case "info":
                loader.infoText = text;
                return null;
            case "announcement":
                return OpenAnnouncement(text);
            case "moderator":
                loader.moderatorCode = text;
                return null;
            case "servers":
                string[] servers;
                FrontEndReplies.ReadList(text, true, out servers);
                MergeServers(loader.servers, servers);
                return null;
            case "outdated":
                loader.updatedTime = DateToStr();
                loader.ignoredVersions = text;
                return null;
            case "materialmaps":
                FrontEndReplies.ReadLines(text, out loader.materialMaps);
                return null;
            case "title":
                loader.title = text;
                return null;
            case "links":
                FrontEndReplies.ReadLines(text, out loader.links);
                return null;
        }
        return "not a start-up request";
    }

    // The entry of the running platform: 1 in a web page or the editor, 2 on the handheld, 3 on
    // the phone, 4 elsewhere.
    public static int PlatformVersionIndex
    {
        get
        {
            RuntimePlatform platform = Application.platform;
            if (platform == RuntimePlatform.WebPagePlayer || Application.isEditor)
                return 1;
            if (platform == RuntimePlatform.HandheldPlayer)
                return 2;
            if (platform == RuntimePlatform.PhonePlayer)
                return 3;
            return 4;
        }
    }

    public static string CheckVersion(Loader loader, string text, int index)
    {
        string entry;
        string refusal = FrontEndReplies.ReadVersionEntry(text, index, out entry);
        if (refusal != null)
            return refusal;
        if (FrontEndReplies.IsNewerVersion(entry, loader.version))
            loader.ShowMessage("A new version is out: " + entry + ". You have " + loader.version + ".");
        return null;
    }

    // An announcement is an address opened once per device; any other answer is no announcement.
    static string OpenAnnouncement(string text)
    {
        if (!text.StartsWith("http", StringComparison.Ordinal))
            return null;
        string address;
        string refusal = FrontEndReplies.ReadAddress(text, out address);
        if (refusal != null)
            return refusal;
        string key = AnnouncementKeyPrefix + address;
        if (PlayerPrefs.GetInt(key, 0) != 0)
            return null;
        PlayerPrefs.SetInt(key, 1);
        Application.OpenURL(address);
        return null;
    }

    // The list holds name and address pairs: a pair of the answer is added unless the same pair is
    // already listed, so that a repeated address never shifts the pairs after it.
    public static void MergeServers(List<string> servers, string[] answer)
    {
        for (int i = 0; i + 1 < answer.Length; i += 2)
        {
            bool listed = false;
            for (int j = 0; j + 1 < servers.Count && !listed; j += 2)
                listed = servers[j] == answer[i] && servers[j + 1] == answer[i + 1];
            if (listed)
                continue;
            if (servers.Count % 2 != 0)
                servers.RemoveAt(servers.Count - 1);
            servers.Add(answer[i]);
            servers.Add(answer[i + 1]);
        }
    }
}
