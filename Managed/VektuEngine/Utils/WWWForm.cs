using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace VektuEngine
{
    // The fields of an HTTP POST, sent url-encoded until the first binary field switches the
    // whole form to multipart/form-data with a random boundary of 40 letters and digits.
    public sealed class WWWForm
    {
        const string ContentTypeHeader = "Content-Type";
        const string UrlEncodedType = "application/x-www-form-urlencoded";
        const string MultipartTypePrefix = "multipart/form-data; boundary=\"";
        const string TextTypePrefix = "text/plain; charset=\"";
        const string PngType = "image/png";
        const string BinaryType = "application/octet-stream";
        const string PngExtension = ".png";
        const string DataExtension = ".dat";
        const string Quote = "\"";
        const string LineBreak = "\r\n";
        const string Dashes = "--";
        const string PartTypeHeader = "Content-Type: ";
        const string DispositionHeader = "Content-Disposition: form-data; name=\"";
        const string FileNameParameter = "; filename=\"";
        const string EncodedWordOpener = "=?";
        const string EncodedWordQMarker = "?Q?";
        const string EncodedWordCloser = "?=";
        const string PairSeparator = "&";
        const string NameValueSeparator = "=";
        const int BoundaryLength = 40;
        static readonly byte[] PngSignature = {0x89, (byte)'P', (byte)'N', (byte)'G', 0x0D, 0x0A,
                                               0x1A, 0x0A};

        List<byte[]> formData = new List<byte[]>();
        List<string> fieldNames = new List<string>();
        List<string> fileNames = new List<string>();
        List<string> types = new List<string>();
        byte[] boundary;
        bool containsFiles;

        public WWWForm()
        {
            boundary = new byte[BoundaryLength];
            for (int i = 0; i < BoundaryLength; i++)
            {
                int c = Random.Range(48, 110);
                if (c > 57)
                    c += 7;
                if (c > 90)
                    c += 6;
                boundary[i] = (byte)c;
            }
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            formData.Add(e.GetBytes(value));
            types.Add(TextTypePrefix + e.WebName + Quote);
        }

        public void AddField(string fieldName, int i)
        {
            AddField(fieldName, i.ToString());
        }

        public void AddBinaryData(string fieldName, byte[] contents)
        {
            AddBinaryData(fieldName, contents, null, null);
        }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName)
        {
            AddBinaryData(fieldName, contents, fileName, null);
        }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName,
                                  string mimeType)
        {
            containsFiles = true;
            bool isPng = contents.Length > 8 && StartsWithPngSignature(contents);
            if (fileName == null)
                fileName = fieldName + (isPng ? PngExtension : DataExtension);
            if (mimeType == null)
                mimeType = isPng ? PngType : BinaryType;
            fieldNames.Add(fieldName);
            fileNames.Add(fileName);
            formData.Add(contents);
            types.Add(mimeType);
        }

        public Hashtable headers
        {
            get
            {
                Hashtable result = new Hashtable();
                if (containsFiles)
                    result[ContentTypeHeader] =
                        MultipartTypePrefix + Encoding.UTF8.GetString(boundary) + Quote;
                else
                    result[ContentTypeHeader] = UrlEncodedType;
                return result;
            }
        }

        public byte[] data
        {
            get { return containsFiles ? MultipartBody() : UrlEncodedBody(); }
        }

        static bool StartsWithPngSignature(byte[] contents)
        {
            for (int i = 0; i < PngSignature.Length; i++)
            {
                if (contents[i] != PngSignature[i])
                    return false;
            }
            return true;
        }

        byte[] UrlEncodedBody()
        {
            byte[] pairSeparator = Encoding.ASCII.GetBytes(PairSeparator);
            byte[] nameValueSeparator = Encoding.ASCII.GetBytes(NameValueSeparator);
            using (MemoryStream stream = new MemoryStream(1024))
            {
                for (int i = 0; i < formData.Count; i++)
                {
                    if (i > 0)
                        Write(stream, pairSeparator);
                    Write(stream, WWWTranscoder.URLEncode(Encoding.UTF8.GetBytes(fieldNames[i])));
                    Write(stream, nameValueSeparator);
                    Write(stream, WWWTranscoder.URLEncode(formData[i]));
                }
                return stream.ToArray();
            }
        }

        byte[] MultipartBody()
        {
            byte[] lineBreak = Encoding.ASCII.GetBytes(LineBreak);
            byte[] dashes = Encoding.ASCII.GetBytes(Dashes);
            byte[] quote = Encoding.ASCII.GetBytes(Quote);
            byte[] partTypeHeader = Encoding.ASCII.GetBytes(PartTypeHeader);
            byte[] dispositionHeader = Encoding.ASCII.GetBytes(DispositionHeader);
            byte[] fileNameParameter = Encoding.ASCII.GetBytes(FileNameParameter);
            using (MemoryStream stream = new MemoryStream(1024))
            {
                for (int i = 0; i < formData.Count; i++)
                {
                    Write(stream, lineBreak);
                    Write(stream, dashes);
                    Write(stream, boundary);
                    Write(stream, lineBreak);
                    Write(stream, partTypeHeader);
                    Write(stream, Encoding.UTF8.GetBytes(types[i]));
                    Write(stream, lineBreak);
                    Write(stream, dispositionHeader);
                    Write(stream, Encoding.UTF8.GetBytes(HeaderSafe(fieldNames[i])));
                    Write(stream, quote);
                    if (fileNames[i] != null)
                    {
                        Write(stream, fileNameParameter);
                        Write(stream, Encoding.UTF8.GetBytes(HeaderSafe(fileNames[i])));
                        Write(stream, quote);
                    }
                    Write(stream, lineBreak);
                    Write(stream, lineBreak);
                    Write(stream, formData[i]);
                }
                Write(stream, lineBreak);
                Write(stream, dashes);
                Write(stream, boundary);
                Write(stream, dashes);
                Write(stream, lineBreak);
                return stream.ToArray();
            }
        }

        // Names that are not plain printable ASCII travel as RFC 2047 Q encoded words.
        static string HeaderSafe(string text)
        {
            if (WWWTranscoder.SevenBitClean(text, Encoding.UTF8) &&
                text.IndexOf(EncodedWordOpener, System.StringComparison.Ordinal) == -1)
                return text;
            return EncodedWordOpener + Encoding.UTF8.HeaderName + EncodedWordQMarker +
                   WWWTranscoder.QPEncode(text, Encoding.UTF8) + EncodedWordCloser;
        }

        static void Write(MemoryStream stream, byte[] bytes)
        {
            stream.Write(bytes, 0, bytes.Length);
        }
    }
}
