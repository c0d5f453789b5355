using System;
using System.IO;
using System.Text;
using System.Xml;
using System.Xml.Serialization;
using VektuTesting;

namespace GameBaseTests
{
    public class SerializableDictionaryTests
    {
        static string Write(SerializableDictionary<string, int> dictionary)
        {
            var text = new StringWriter();
            new XmlSerializer(typeof(SerializableDictionary<string, int>)).Serialize(text, dictionary);
            return text.ToString();
        }

        static SerializableDictionary<string, int> Read(string xml)
        {
            return (SerializableDictionary<string, int>)new XmlSerializer(typeof(SerializableDictionary<string, int>))
                .Deserialize(new StringReader(xml));
        }

        [Test]
        public void ItemsOfKeyAndValueRoundTrip()
        {
            var dictionary = new SerializableDictionary<string, int> {{"ada", 6}, {"bob", 2}};
            string xml = Write(dictionary);
            string compact = System.Text.RegularExpressions.Regex.Replace(xml, @">\s+<", "><");
            Assert.IsTrue(compact.Contains("<item><key><string>ada</string></key><value><int>6</int></value></item>"), xml);
            Assert.IsTrue(xml.IndexOf("ada") < xml.IndexOf("bob"), xml);
            SerializableDictionary<string, int> back = Read(xml);
            Assert.AreEqual(2, back.Count);
            Assert.AreEqual(6, back["ada"]);
            Assert.AreEqual(2, back["bob"]);
            Assert.AreEqual(0, Read(Write(new SerializableDictionary<string, int>())).Count, "an empty element");
        }

        // Damaged text raises the runtime's XML or argument errors (wrapped by the serializer
        // as an invalid operation) and nothing else, and never hangs.
        [Test]
        public void DamagedXmlRaisesOnlyXmlErrors()
        {
            string valid = Write(new SerializableDictionary<string, int> {{"ada", 6}, {"bob", 2}, {"cy", 3}});
            var cases = new[] {
                valid.Substring(0, valid.Length - 20),
                valid.Replace("<int>6</int>", "<int>six</int>"),
                valid.Replace("bob", "ada"),
            };
            foreach (string damaged in cases)
                Assert.IsTrue(Raises(damaged), damaged);
            var random = new Random(148);
            for (int i = 0; i < 2000; ++i)
            {
                var text = new StringBuilder(valid);
                for (int edits = random.Next(1, 4); edits > 0; --edits)
                {
                    int at = random.Next(text.Length);
                    if (random.Next(2) == 0)
                        text.Remove(at, Math.Min(random.Next(1, 8), text.Length - at));
                    else
                        text.Insert(at, "<>/&\"x1"[random.Next(7)]);
                }
                Raises(text.ToString());
            }
        }

        // True when the text was refused; any error of another kind fails the test.
        static bool Raises(string xml)
        {
            try
            {
                Read(xml);
                return false;
            }
            catch (InvalidOperationException exception)
            {
                Exception inner = exception.InnerException;
                Assert.IsTrue(inner == null || inner is XmlException || inner is ArgumentException ||
                              inner is FormatException || inner is InvalidOperationException,
                              "unexpected " + inner);
                return true;
            }
            catch (XmlException)
            {
                return true;
            }
        }

        [Test]
        public void APairReadBeforeTheDamageIsKept()
        {
            var dictionary = new SerializableDictionary<string, int>();
            string valid = Write(new SerializableDictionary<string, int> {{"ada", 6}, {"bob", 2}});
            int body = valid.IndexOf("<item>");
            string damaged = "<d>" + valid.Substring(body).Replace("<int>2</int>", "<int>two</int>");
            var reader = XmlReader.Create(new StringReader(damaged));
            reader.MoveToContent();
            Assert.Throws<InvalidOperationException>(() => dictionary.ReadXml(reader));
            Assert.AreEqual(1, dictionary.Count);
            Assert.AreEqual(6, dictionary["ada"]);
        }
    }
}
