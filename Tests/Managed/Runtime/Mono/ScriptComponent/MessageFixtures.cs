using System;
using System.Collections;
using VektuEngine;

// Scripts that receive messages by name and invoke their own methods later.
namespace VektuTests.ScriptComponent
{
    public class Receiver : MonoBehaviour
    {
        public string Tag = "R";

        void TakesFloat(float value) { Events.Add(Tag + ".float(" + value + ")"); }
        void TakesInt(int value) { Events.Add(Tag + ".int(" + value + ")"); }
        void TakesDouble(double value) { Events.Add(Tag + ".double(" + value + ")"); }
        void TakesString(string value) { Events.Add(Tag + ".string(" + value + ")"); }
        void TakesNothing() { Events.Add(Tag + ".nothing"); }
        void TakesTwo(int a, int b) { Events.Add(Tag + ".two"); }
        void Ping() { Events.Add(Tag + ".Ping"); }
        void Throws() { throw new InvalidOperationException("receiver failed"); }

        IEnumerator AsCoroutine()
        {
            Events.Add(Tag + ".coroutine.0");
            yield return null;
            Events.Add(Tag + ".coroutine.1");
        }
    }

    public class SecondReceiver : MonoBehaviour
    {
        void TakesTwo(int a) { Events.Add("S.one(" + a + ")"); }
        void Ping() { Events.Add("S.Ping"); }
    }

    public class Sender : MonoBehaviour
    {
        void SendUp() { SendMessageUpwards("Ping"); }
        void SendDown() { BroadcastMessage("Ping"); }
        void SendHere() { SendMessage("Ping", SendMessageOptions.ReceiverOptional); }
    }

    public class InvokesInUpdate : MonoBehaviour
    {
        bool m_Invoked;

        void Update()
        {
            Events.Add("I.Update");
            if (m_Invoked)
                return;
            m_Invoked = true;
            Invoke("Once", 0);
        }

        void Once() { Events.Add("once"); }
    }

    public class Invoker : MonoBehaviour
    {
        int m_Ticks;

        void Update() { Events.Add("Update"); }
        void LateUpdate() { Events.Add("LateUpdate"); }
        void Tick() { Events.Add("tick." + m_Ticks++); }
        void Once() { Events.Add("once"); }
        void InvokeSoon() { Invoke("Once", 0.03f); }
        void RepeatFast() { InvokeRepeating("Tick", 0.001f, 0.005f); }
        void RepeatWithZeroRate() { InvokeRepeating("Once", 0, 0); }

        void Rate(float rate)
        {
            try
            {
                InvokeRepeating("Tick", 1, rate);
                Events.Add("accepted");
            }
            catch (VektuException exception)
            {
                Events.Add(exception.Message);
            }
        }

        void ReportInvoking()
        {
            Events.Add(IsInvoking() + "/" + IsInvoking("Once") + "/" + IsInvoking("once"));
        }

        IEnumerator Forever()
        {
            while (true)
            {
                Events.Add("forever");
                yield return null;
            }
        }
    }
}
