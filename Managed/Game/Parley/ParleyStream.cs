using System.Collections.Generic;
using VektuEngine;

// The values a script writes for its view's update, or reads back from a received one, in order.
// A read past the last value leaves the variable alone. The read index counts every item, so a
// stream of any length reads each item once.
public class ParleyStream
{
    // A view's update is a handful of values: room for them from the start spares the regrowths.
    const int TypicalItems = 8;
    static readonly object[] NoItems = new object[0];

    readonly bool writing;
    // What a writing stream was given; a reading stream reads the received array in place, which
    // its sender hands over and leaves alone.
    readonly List<object> written;
    readonly object[] received;
    int readIndex;

    public ParleyStream(bool write, object[] incomingData)
    {
        writing = write;
        if (write)
        {
            written = incomingData == null ? new List<object>(TypicalItems) : new List<object>(incomingData);
            received = NoItems;
        }
        else
        {
            received = incomingData ?? NoItems;
        }
        readIndex = 0;
    }

    public bool isWriting
    {
        get { return writing; }
    }

    public bool isReading
    {
        get { return !writing; }
    }

    public void SendNext(object obj)
    {
        if (!writing)
        {
            Debug.LogError("SendNext() is refused on a stream that is read.");
            return;
        }
        written.Add(obj);
    }

    // Null on a writing stream and past the last item.
    public object ReceiveNext()
    {
        if (writing)
        {
            Debug.LogError("ReceiveNext() is refused on a stream that is written.");
            return null;
        }
        if (readIndex >= received.Length)
            return null;
        return received[readIndex++];
    }

    public object[] ToArray()
    {
        return writing ? written.ToArray() : (object[])received.Clone();
    }

    public void Serialize(ref bool myBool)
    {
        Exchange(ref myBool);
    }

    public void Serialize(ref int myInt)
    {
        Exchange(ref myInt);
    }

    public void Serialize(ref string value)
    {
        Exchange(ref value);
    }

    public void Serialize(ref char value)
    {
        Exchange(ref value);
    }

    public void Serialize(ref short value)
    {
        Exchange(ref value);
    }

    public void Serialize(ref float obj)
    {
        Exchange(ref obj);
    }

    public void Serialize(ref ParleyPlayer obj)
    {
        Exchange(ref obj);
    }

    public void Serialize(ref Vector3 obj)
    {
        Exchange(ref obj);
    }

    public void Serialize(ref Vector2 obj)
    {
        Exchange(ref obj);
    }

    public void Serialize(ref Quaternion obj)
    {
        Exchange(ref obj);
    }

    // A view ID travels as its whole ID; read back, the ID's range names its creator.
    public void Serialize(ref ParleyViewID obj)
    {
        if (writing)
        {
            written.Add(obj.ID);
            return;
        }
        int id = 0;
        if (!TryRead(ref id))
            return;
        obj = ParleyViewID.FromWholeID(id);
    }

    void Exchange<T>(ref T value)
    {
        if (writing)
            written.Add(value);
        else
            TryRead(ref value);
    }

    // An item of another type than the variable's is consumed and leaves the variable alone.
    bool TryRead<T>(ref T value)
    {
        if (readIndex >= received.Length)
            return false;
        object item = received[readIndex++];
        if (!(item is T))
            return false;
        value = (T)item;
        return true;
    }
}
