using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // The byte-keyed parameters that responses and events index: a missing table or key reads
    // as null, and a write makes the table when there is none.
    internal static class ParameterTable
    {
        public static object Get(Dictionary<byte, object> parameters, byte key)
        {
            object value;
            if (parameters == null || !parameters.TryGetValue(key, out value))
                return null;
            return value;
        }

        public static Dictionary<byte, object> Set(Dictionary<byte, object> parameters, byte key,
                                                   object value)
        {
            if (parameters == null)
                parameters = new Dictionary<byte, object>();
            parameters[key] = value;
            return parameters;
        }
    }
}
