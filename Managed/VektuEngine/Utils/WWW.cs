using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace VektuEngine
{
    // A web request: made with a URL (and a POST body, a form or extra headers, or a cache
    // version), polled or yielded from a coroutine, then read as text, bytes, a texture, an audio
    // clip or an asset bundle. The object holds one reference on its native download; Dispose
    // cancels the download, the finalizer only gives the reference up.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
        const string NotDoneMessage = "WWW is not ready downloading yet";
        const string HeadersNotDoneMessage = "WWW is not finished downloading yet";
        const string StatusLinePrefix = "HTTP/";
        const string StatusKey = "STATUS";
        const string HeaderSeparator = ": ";
        const string ContentTypeKey = "CONTENT-TYPE";
        const string CharsetParameter = "charset";

        internal IntPtr m_Ptr;

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, WWWForm form)
        {
            byte[] body = form.data;
            InitWWW(url, body, FlattenedHeadersFrom(form.headers));
        }

        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenedHeadersFrom(headers));
        }

        // A download of an asset bundle through the bundle cache.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern WWW(string url, int version);

        public static WWW LoadFromCacheOrDownload(string url, int version)
        {
            return new WWW(url, version);
        }

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // 0 to 1.
        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float uploadProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Null while there is no error.
        public extern string error
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string url
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // 0 until the data is there.
        public extern int size
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A new copy of the body; empty until the data is there.
        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The body decoded by the response's character set (UTF-8 when it names none).
        public string text
        {
            get
            {
                if (!isDone)
                    throw new VektuException(NotDoneMessage);
                return GetTextEncoder().GetString(bytes);
            }
        }

        public string data
        {
            get { return text; }
        }

        extern string responseHeadersString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Header names in upper case.
        public Dictionary<string, string> responseHeaders
        {
            get
            {
                if (!isDone)
                    throw new VektuException(HeadersNotDoneMessage);
                return ParseHTTPHeaderString(responseHeadersString);
            }
        }

        // A new texture on every read.
        public Texture2D texture
        {
            get { return GetTexture(false); }
        }

        public Texture2D textureNonReadable
        {
            get { return GetTexture(true); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        public AudioClip audioClip
        {
            get { return GetAudioClip(true); }
        }

        public AudioClip GetAudioClip(bool threeD)
        {
            return GetAudioClip(threeD, false);
        }

        public AudioClip GetAudioClip(bool threeD, bool stream)
        {
            return GetAudioClip(threeD, stream, AudioType.Unknown);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType);

        public extern AudioClip oggVorbis
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadVektuWeb();

        public extern ThreadPriority threadPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Does not wait: a download that was just made has no data yet.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetURL(string url);

        public static Texture2D GetTextureFromURL(string url)
        {
            return new WWW(url).texture;
        }

        public static string EscapeURL(string s)
        {
            return EscapeURL(s, Encoding.UTF8);
        }

        public static string EscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s == "")
                return "";
            return WWWTranscoder.URLEncode(s, e);
        }

        public static string UnEscapeURL(string s)
        {
            return UnEscapeURL(s, Encoding.UTF8);
        }

        public static string UnEscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.IndexOf('%') == -1 && s.IndexOf('+') == -1)
                return s;
            return WWWTranscoder.URLDecode(s, e);
        }

        // Name, value, name, value ... in the table's order; null for null.
        static string[] FlattenedHeadersFrom(Hashtable headers)
        {
            if (headers == null)
                return null;
            string[] flattened = new string[headers.Count * 2];
            int i = 0;
            IDictionaryEnumerator entries = headers.GetEnumerator();
            try
            {
                while (entries.MoveNext())
                {
                    DictionaryEntry entry = (DictionaryEntry)entries.Current;
                    flattened[i++] = entry.Key.ToString();
                    flattened[i++] = entry.Value.ToString();
                }
            }
            finally
            {
                IDisposable disposable = entries as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            return flattened;
        }

        static Dictionary<string, string> ParseHTTPHeaderString(string input)
        {
            if (input == null)
                throw new ArgumentNullException("input");
            var result = new Dictionary<string, string>();
            StringReader reader = new StringReader(input);
            int lineNumber = 0;
            for (string line = reader.ReadLine(); line != null; line = reader.ReadLine())
            {
                if (lineNumber++ == 0 && line.StartsWith(StatusLinePrefix, StringComparison.Ordinal))
                {
                    result[StatusKey] = line;
                    continue;
                }
                int separator = line.IndexOf(HeaderSeparator, StringComparison.Ordinal);
                if (separator == -1)
                    continue;
                result[line.Substring(0, separator).ToUpperInvariant()] =
                    line.Substring(separator + HeaderSeparator.Length);
            }
            return result;
        }

        Encoding GetTextEncoder()
        {
            string contentType;
            if (!responseHeaders.TryGetValue(ContentTypeKey, out contentType))
                return Encoding.UTF8;
            return EncodingFromContentType(contentType);
        }

        static Encoding EncodingFromContentType(string contentType)
        {
            int charset = contentType.IndexOf(CharsetParameter, StringComparison.OrdinalIgnoreCase);
            if (charset == -1)
                return Encoding.UTF8;
            int equals = contentType.IndexOf('=', charset);
            if (equals == -1)
                return Encoding.UTF8;
            string name = contentType.Substring(equals + 1).Trim().Trim('\'', '"').Trim();
            try
            {
                return Encoding.GetEncoding(name);
            }
            catch (Exception)
            {
                Debug.Log("Unsupported encoding: '" + name + "'");
                return Encoding.UTF8;
            }
        }
    }
}
