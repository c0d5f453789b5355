using System.Collections;
using System.Collections.Generic;
using VektuEngine;

namespace GameParleyTests
{
    // Scripts whose remote methods record their calls in one shared list, as "Script.Method(args)".
    public class RpcCalls
    {
        public static readonly List<string> Calls = new List<string>();
        public static readonly List<ParleyMessageInfo> Infos = new List<ParleyMessageInfo>();

        public static void Record(string call)
        {
            Calls.Add(call);
        }
    }

    public class RpcNumbers : MonoBehaviour
    {
        [RPC]
        void Take(int number, string text)
        {
            RpcCalls.Record("Numbers.Take(" + number + ", " + (text ?? "null") + ")");
        }

        [RPC]
        void Scale(int number, float factor)
        {
            RpcCalls.Record("Numbers.Scale(" + number + ", " + factor + ")");
        }

        [RPC]
        void Stamp(int number, ParleyMessageInfo info)
        {
            RpcCalls.Record("Numbers.Stamp(" + number + ")");
            RpcCalls.Infos.Add(info);
        }

        [RPC]
        void InfoFirst(ParleyMessageInfo info, int number)
        {
            RpcCalls.Record("Numbers.InfoFirst");
        }

        [RPC]
        void Fail()
        {
            throw new System.InvalidOperationException("broken on purpose");
        }

        void Hidden(int number)
        {
            RpcCalls.Record("Numbers.Hidden");
        }
    }

    public class RpcObjects : MonoBehaviour
    {
        [RPC]
        void Take(int number, GameObject target)
        {
            RpcCalls.Record("Objects.Take(" + number + ")");
        }

        [RPC]
        void Fail()
        {
            RpcCalls.Record("Objects.Fail");
        }

        [RPC]
        IEnumerator Count(int frames)
        {
            RpcCalls.Record("Objects.Count started");
            yield return null;
            RpcCalls.Record("Objects.Count resumed");
        }
    }

    public class RpcBase : MonoBehaviour
    {
        [RPC]
        protected void Inherited()
        {
            RpcCalls.Record("Base.Inherited");
        }

        [RPC]
        protected virtual void Turn()
        {
            RpcCalls.Record("Base.Turn");
        }

        [RPC]
        protected virtual void Spin()
        {
            RpcCalls.Record("Base.Spin");
        }
    }

    // One override marked again, one not.
    public class RpcDerived : RpcBase
    {
        [RPC]
        protected override void Turn()
        {
            RpcCalls.Record("Derived.Turn");
        }

        protected override void Spin()
        {
            RpcCalls.Record("Derived.Spin");
        }
    }
}

namespace GameParleyTests
{
    // Records "object:text from sender" for each greeting that reaches it.
    public class RpcGreeter : VektuEngine.MonoBehaviour
    {
        [VektuEngine.RPC]
        void Greet(string text, ParleyMessageInfo info)
        {
            RpcCalls.Record(gameObject.name + ":" + text + " from " + info.sender.ID);
        }
    }
}
