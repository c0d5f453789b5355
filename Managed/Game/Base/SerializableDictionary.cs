using System.Collections.Generic;
using System.Xml;
using System.Xml.Schema;
using System.Xml.Serialization;

// A dictionary that writes itself as XML: one item element per entry, in the order of its keys, each a key
// and a value element holding what the runtime's serializer writes for their types. Reading
// damaged XML raises the runtime's XML or argument error and keeps the pairs read before it.
public class SerializableDictionary<TKey, TValue> : Dictionary<TKey, TValue>, IXmlSerializable
{
    const string ItemElement = "item";
    const string KeyElement = "key";
    const string ValueElement = "value";

    public XmlSchema GetSchema()
    {
        return null;
    }

    public void ReadXml(XmlReader reader)
    {
        var keys = new XmlSerializer(typeof(TKey));
        var values = new XmlSerializer(typeof(TValue));
        bool empty = reader.IsEmptyElement;
        reader.Read();
        if (empty)
            return;
        while (reader.NodeType != XmlNodeType.EndElement)
        {
            reader.ReadStartElement(ItemElement);
            reader.ReadStartElement(KeyElement);
            object key = keys.Deserialize(reader);
            reader.ReadEndElement();
            reader.ReadStartElement(ValueElement);
            object value = values.Deserialize(reader);
            reader.ReadEndElement();
            if (key == null || (value == null && typeof(TValue).IsValueType))
                throw new XmlException("An item of the dictionary lacks its " + (key == null ? "key." : "value."));
            Add((TKey)key, (TValue)value);
            reader.ReadEndElement();
            reader.MoveToContent();
        }
        reader.ReadEndElement();
    }

    public void WriteXml(XmlWriter writer)
    {
        var keys = new XmlSerializer(typeof(TKey));
        var values = new XmlSerializer(typeof(TValue));
        foreach (TKey key in Keys)
        {
            writer.WriteStartElement(ItemElement);
            writer.WriteStartElement(KeyElement);
            keys.Serialize(writer, key);
            writer.WriteEndElement();
            writer.WriteStartElement(ValueElement);
            values.Serialize(writer, this[key]);
            writer.WriteEndElement();
            writer.WriteEndElement();
        }
    }
}
