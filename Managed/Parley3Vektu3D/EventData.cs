using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // An event sent by the server: its code and parameters by byte key.
    public class EventData
    {
        public byte Code;
        public Dictionary<byte, object> Parameters;

        // The parameter of that key, or null when it is absent; a write stores or replaces it.
        public object this[byte key]
        {
            get { return ParameterTable.Get(Parameters, key); }
            set { Parameters = ParameterTable.Set(Parameters, key, value); }
        }

        public override string ToString()
        {
            return string.Format("Event {0}.", Code);
        }

        public string ToStringFull()
        {
            return string.Format("Event {0}: {1}", Code, SupportClass.DictionaryToString(Parameters));
        }
    }
}
