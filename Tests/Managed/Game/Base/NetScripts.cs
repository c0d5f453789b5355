using System.Collections.Generic;
using VektuEngine;

namespace GameBaseTests
{
    // A game behaviour whose remote methods and join hook record what reaches them, as
    // "Method(args)", with the arguments the guard saw for each call.
    public class NetScript : Bs
    {
        public static readonly List<string> Calls = new List<string>();
        public static readonly List<object[]> Arguments = new List<object[]>();
        public int connected;

        // The guard lets every call of these through and keeps the arguments it was given.
        public static void AllowAll()
        {
            foreach (string method in new[] {"Greet", "SetLife", "Nothing", "Three"})
                RemoteCallRules.Add(typeof(NetScript), method, RemoteCallRule.Anyone, Keep);
        }

        static string Keep(MonoBehaviour target, object[] args, int sender)
        {
            Arguments.Add(args);
            return null;
        }

        public static void Clear()
        {
            Calls.Clear();
            Arguments.Clear();
        }

        public override void OnPlConnected()
        {
            ++connected;
        }

        [RPC]
        public void Greet(string text)
        {
            Calls.Add("Greet(" + text + ")");
        }

        [RPC]
        public void Nothing()
        {
            Calls.Add("Nothing()");
        }

        // A remote method the guard has no rule for.
        [RPC]
        public void Unlisted(int number)
        {
            Calls.Add("Unlisted(" + number + ")");
        }

        [RPC]
        public void Three(int a, float b, Vector3 c)
        {
            Calls.Add("Three(" + a + ", " + b + ", " + c.x + ")");
        }

        [RPC]
        public void SetLife(int life, NetworkViewID id)
        {
            Calls.Add("SetLife(" + life + ", " + id.GetHashCode() + ")");
        }
    }

    // The same on Parley, whose identities are its own objects.
    public class ParleyNetScript : Bs
    {
        public int connected;

        public static void AllowAll()
        {
            foreach (string method in new[] {"Greet", "SetLife", "Nothing", "Three"})
                RemoteCallRules.Add(typeof(ParleyNetScript), method, RemoteCallRule.Anyone, Keep);
        }

        static string Keep(MonoBehaviour target, object[] args, int sender)
        {
            NetScript.Arguments.Add(args);
            return null;
        }

        public override void OnPlConnected()
        {
            ++connected;
        }

        [RPC]
        public void Greet(string text)
        {
            NetScript.Calls.Add("Greet(" + text + ")");
        }

        [RPC]
        public void Nothing()
        {
            NetScript.Calls.Add("Nothing()");
        }

        [RPC]
        public void Three(int a, float b, Vector3 c)
        {
            NetScript.Calls.Add("Three(" + a + ", " + b + ", " + c.x + ")");
        }

        [RPC]
        public void SetLife(int life, ParleyViewID id)
        {
            NetScript.Calls.Add("SetLife(" + life + ", " + id.ID + ")");
        }
    }
}
