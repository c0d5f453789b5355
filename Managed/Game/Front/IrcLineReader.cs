using System;
using System.IO;
using System.Text;

// Lines of the chat server's stream: each ends at LF (a CR before it goes), is read as UTF-8
// with invalid bytes as replacement characters, and may span any number of reads. A line
// longer than MaxLineBytes is dropped up to its end.
public sealed class IrcLineReader
{
    public const int MaxLineBytes = 8192;

    readonly Stream stream;
    readonly byte[] buffer = new byte[4096];
    int start;
    int end;
    readonly MemoryStream line = new MemoryStream();
    bool dropping;

    // Set when a line was dropped for its length; the reader of the lines warns once.
    public bool droppedLongLine;

    public IrcLineReader(Stream stream)
    {
        this.stream = stream;
    }

    // The next line, or null at the end of the stream (a last line without LF is dropped).
    public string ReadLine()
    {
        while (true)
        {
            if (start == end)
            {
                end = stream.Read(buffer, 0, buffer.Length);
                start = 0;
                if (end <= 0)
                {
                    end = 0;
                    return null;
                }
            }
            int lineEnd = Array.IndexOf(buffer, (byte)'\n', start, end - start);
            int stop = lineEnd < 0 ? end : lineEnd;
            Keep(stop - start);
            start = lineEnd < 0 ? end : lineEnd + 1;
            if (lineEnd < 0)
                continue;
            bool wasDropping = dropping;
            dropping = false;
            if (!wasDropping)
                return Take();
            line.SetLength(0);
        }
    }

    void Keep(int count)
    {
        if (dropping)
            return;
        if (line.Length + count > MaxLineBytes)
        {
            dropping = true;
            droppedLongLine = true;
            line.SetLength(0);
            return;
        }
        line.Write(buffer, start, count);
    }

    string Take()
    {
        byte[] bytes = line.GetBuffer();
        int length = (int)line.Length;
        if (length > 0 && bytes[length - 1] == (byte)'\r')
            --length;
        string text = Encoding.UTF8.GetString(bytes, 0, length);
        line.SetLength(0);
        return text;
    }
}
