using System;
using System.Text;
using VektuEngine;

// Requests to the game's web service. Fields come as name, value pairs; a byte array is a file
// part. Without fields a request is a GET, with them a POST of the form. The loader's second
// timer polls the answer, so a request outlives a level load; its callback gets the answer's
// text only when the request succeeded. Signed requests put the player's identity first: the
// name, the password, a number from 0 to 49999 and the MD5 signature of the name, the number
// and the signing text the service shares.
public partial class Bs
{
    const int RequestNumbers = 50000;
    const string EditorField = "e";
    const string Mask = "***";
    const string LogSeparator = " | ";

    public static WWW Download(string url, Action<string> callback, params object[] fields)
    {
        CheckFields(fields);
        WWW www;
        if (fields.Length == 0)
            www = new WWW(url);
        else
            www = new WWW(url, Form(fields));
        if (_Loader == null)
        {
            Debug.LogError("Download " + url + ": no loader polls the answer.");
            return www;
        }
        _Loader.previewTimer.AddMethod(() => www.isDone, () => Complete(www, url, callback, fields));
        return www;
    }

    public static WWW Download2(string page, Action<string> callback, params object[] fields)
    {
        CheckFields(fields);
        Loader loader = _Loader;
        if (loader == null || loader.account == null)
        {
            Debug.LogError("Download2 " + page + ": no loader with an account to sign it.");
            return null;
        }
        int number = VektuEngine.Random.Range(0, RequestNumbers);
        loader.requestNumber = number;
        string name = loader.playerName;
        string signature = Ext.CalculateMD5Hash(name + number + loader.account.SigningText);
        var signed = new object[8 + fields.Length];
        signed[0] = GameNames.Web.Fields.Name;
        signed[1] = name;
        signed[2] = GameNames.Web.Fields.Password;
        signed[3] = loader.playerPassword;
        signed[4] = GameNames.Web.Fields.Number;
        signed[5] = number;
        signed[6] = GameNames.Web.Fields.Signature;
        signed[7] = signature;
        fields.CopyTo(signed, 8);
        return Download(loader.account.siteUrl + page, callback, signed);
    }

    // Refused before anything is sent: a name without its value, or a null name or value.
    static void CheckFields(object[] fields)
    {
        if (fields == null)
            throw new ArgumentNullException("fields");
        if (fields.Length % 2 != 0)
            throw new ArgumentException("The form fields come in name and value pairs; " + fields.Length + " items were given.");
        int missing = Array.IndexOf(fields, null);
        if (missing >= 0)
            throw new ArgumentNullException("fields", "Form field item " + missing + " is null.");
    }

    static WWWForm Form(object[] fields)
    {
        var form = new WWWForm();
        for (int i = 0; i < fields.Length; i += 2)
        {
            string name = fields[i].ToString();
            byte[] bytes = fields[i + 1] as byte[];
            if (bytes != null)
                form.AddBinaryData(name, bytes);
            else
                form.AddField(name, fields[i + 1].ToString());
        }
        if (isEditor)
            form.AddField(EditorField, EditorField);
        return form;
    }

    // A callback that throws is reported and leaves the timer's other requests alone.
    static void Complete(WWW www, string url, Action<string> callback, object[] fields)
    {
        if (EnableLogging)
            Debug.Log("Downloaded " + url + LogSeparator + Describe(fields));
        if (!string.IsNullOrEmpty(www.error))
        {
            if (EnableLogging)
                Debug.LogWarning("Download " + url + " failed: " + www.error);
            return;
        }
        string text = Encoding.UTF8.GetString(www.bytes ?? new byte[0]);
        if (EnableLogging)
            Debug.Log(text + LogSeparator + "the answer of " + url);
        try
        {
            callback(text);
        }
        catch (Exception exception)
        {
            Debug.LogError("The answer of " + url + " threw in its callback: " + exception);
        }
    }

    // The password, the number and the signature would let anyone repeat the request: masked.
    static string Describe(object[] fields)
    {
        var items = new string[fields.Length];
        for (int i = 0; i < fields.Length; ++i)
        {
            bool secret = i % 2 == 1 && IsSecretField(fields[i - 1].ToString());
            items[i] = secret ? Mask : fields[i] is byte[] ? ((byte[])fields[i]).Length + " bytes" : fields[i].ToString();
        }
        return string.Join(LogSeparator, items);
    }

    static bool IsSecretField(string name)
    {
        return name == GameNames.Web.Fields.Password || name == GameNames.Web.Fields.Number ||
               name == GameNames.Web.Fields.Signature;
    }
}
