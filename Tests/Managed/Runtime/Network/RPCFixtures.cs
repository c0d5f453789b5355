using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VektuEngine;

namespace VektuTests.Network
{
    // What the RPC methods were called with, in order, for the native tests to compare.
    public static class Calls
    {
        static readonly List<string> s_Calls = new List<string>();

        public static void Add(string text)
        {
            s_Calls.Add(text);
        }

        // Everything since the last call, separated by spaces.
        public static string Take()
        {
            string joined = string.Join(" ", s_Calls.ToArray());
            s_Calls.Clear();
            return joined;
        }

        public static string Number(double value)
        {
            return value.ToString("0.###", CultureInfo.InvariantCulture);
        }
    }

    // The argument arrays a script would hand to NetworkView.RPC.
    public static class Arguments
    {
        public static NetworkPlayer Player(int index)
        {
            NetworkPlayer player = new NetworkPlayer();
            player.index = index;
            return player;
        }

        public static NetworkViewID ViewID(int levelPrefix, int id, int type)
        {
            NetworkViewID viewID = new NetworkViewID();
            viewID.levelPrefix = levelPrefix;
            viewID.id = id;
            viewID.type = type;
            return viewID;
        }

        // Three, with the receivers' nesting call armed.
        public static object[] ArmedThree()
        {
            Receiver.nests = true;
            return new object[] {3};
        }

        public static object[] IntFloat()
        {
            return new object[] {3, 1.5f};
        }

        public static object[] IntDouble()
        {
            return new object[] {3, 1.5};
        }

        public static object[] NullInt()
        {
            return new object[] {null, 1.5f};
        }

        public static object[] Colour()
        {
            return new object[] {new Color(1, 0, 0, 1)};
        }

        public static object[] Ints()
        {
            return new object[] {new int[] {1, 2}};
        }

        public static object[] Every()
        {
            return new object[] {true, -7, 0.25f, "h\u00e9llo", Player(4), ViewID(2, 5, 1),
                                 new Vector3(1, 2, 3), new Quaternion(0, 0.5f, 0, 1),
                                 new byte[] {9, 8, 7}};
        }

        public static object[] LongText()
        {
            return new object[] {new string('x', 5000)};
        }

        public static object[] One()
        {
            return new object[] {11};
        }
    }

    public class Receiver : MonoBehaviour
    {
        [RPC]
        void WithInfo(int a, float b, NetworkMessageInfo info)
        {
            Calls.Add("WithInfo " + a + " " + Calls.Number(b) + " " + info.sender.index + " " +
                      Calls.Number(info.timestamp));
        }

        [RPC]
        void Pair(int a, float b)
        {
            Calls.Add("Receiver.Pair " + a + " " + Calls.Number(b));
        }

        [RPC]
        void Single(int a)
        {
            Calls.Add("Single " + a);
        }

        // Once armed, its run on the caller's side makes a call of its own for everyone.
        public static bool nests;

        [RPC]
        void Nesting(int a)
        {
            Calls.Add("Nesting " + a);
            if (!nests)
                return;
            nests = false;
            GetComponent<NetworkView>().RPC("Single", RPCMode.AllPeers, a + 1);
        }

        [RPC]
        void Colour(Color c)
        {
            Calls.Add("Colour");
        }

        [RPC]
        void IntArray(int[] values)
        {
            Calls.Add("IntArray");
        }

        [RPC]
        void Every(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID v, Vector3 pos,
                   Quaternion q, byte[] bytes)
        {
            Calls.Add(string.Format(CultureInfo.InvariantCulture,
                                    "Every {0} {1} {2} {3} {4} {5}/{6}/{7} {8} {9} {10} {11}", b, i, f,
                                    s, p.index, v.levelPrefix, v.id, v.type, pos.y, q.y, q.w,
                                    string.Join(",", Array.ConvertAll(bytes, x => x.ToString()))));
        }

        [RPC]
        void Text(string s)
        {
            Calls.Add("Text " + (s == null ? "null" : s.Length.ToString()));
        }

        [RPC]
        void Bytes(byte[] bytes)
        {
            Calls.Add("Bytes " + bytes.Length);
        }

        [RPC]
        IEnumerator Later(int a)
        {
            Calls.Add("Later start " + a);
            yield return null;
            Calls.Add("Later resumed");
        }

        [RPC]
        void Throws(int a)
        {
            Calls.Add("Throws");
            throw new InvalidOperationException("refused " + a);
        }

        void Unmarked(int a)
        {
            Calls.Add("Unmarked");
        }
    }

    // Reports its network instantiation with its object's name and the sender's index.
    public class Spawned : MonoBehaviour
    {
        void OnNetworkInstantiate(NetworkMessageInfo info)
        {
            Calls.Add("Spawned.OnNetworkInstantiate " + gameObject.name + " from " + info.sender.index);
        }
    }

    // A second script that declares one of the Receiver's methods.
    public class Second : MonoBehaviour
    {
        [RPC]
        void Pair(int a, float b)
        {
            Calls.Add("Second.Pair " + a + " " + Calls.Number(b));
        }

        [RPC]
        void Throws(int a)
        {
            Calls.Add("Second.Throws");
        }
    }

    // Declares Pair with a parameter list no (int, float) call fits.
    public class Narrow : MonoBehaviour
    {
        [RPC]
        void Pair(int a)
        {
            Calls.Add("Narrow.Pair");
        }
    }
}
