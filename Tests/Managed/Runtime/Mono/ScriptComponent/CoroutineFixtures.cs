using System;
using System.Collections;
using VektuEngine;

// Scripts whose coroutines record each step; the native tests start them by name.
namespace VektuTests.ScriptComponent
{
    public class Coroutines : MonoBehaviour
    {
        Coroutine m_Inner;

        void Update() { Events.Add("Update"); }
        void LateUpdate() { Events.Add("LateUpdate"); }
        void FixedUpdate() { Events.Add("FixedUpdate"); }

        IEnumerator YieldsNull()
        {
            Events.Add("null.0");
            yield return null;
            Events.Add("null.1");
        }

        IEnumerator YieldsNumber()
        {
            Events.Add("number.0");
            yield return 5;
            Events.Add("number.1");
        }

        IEnumerator WaitsSeconds(float seconds)
        {
            Events.Add("seconds.0");
            yield return new WaitForSeconds(seconds);
            Events.Add("seconds.1");
        }

        IEnumerator WaitsForFixedUpdate()
        {
            Events.Add("fixed.0");
            yield return new WaitForFixedUpdate();
            Events.Add("fixed.1");
        }

        IEnumerator WaitsForEndOfFrame()
        {
            Events.Add("end.0");
            yield return new WaitForEndOfFrame();
            Events.Add("end.1");
        }

        // The yielded download is the script's only reference to it.
        IEnumerator WaitsForDownload(string url)
        {
            Events.Add("download.0");
            yield return new WWW(url);
            Events.Add("download.1");
        }

        WWW m_Disposed;

        IEnumerator WaitsForADisposedDownload(string url)
        {
            Events.Add("disposed.0");
            m_Disposed = new WWW(url);
            yield return m_Disposed;
            Events.Add("disposed.1");
        }

        IEnumerator DisposesTheDownload()
        {
            m_Disposed.Dispose();
            yield break;
        }

        IEnumerator Inner()
        {
            Events.Add("inner.0");
            yield return null;
            Events.Add("inner.1");
        }

        IEnumerator Outer()
        {
            Events.Add("outer.0");
            yield return StartCoroutine(Inner());
            Events.Add("outer.1");
        }

        IEnumerator WaitsForFinished()
        {
            Coroutine inner = StartCoroutine(Inner());
            yield return null;
            yield return null;
            Events.Add("finished.0");
            yield return inner;
            Events.Add("finished.1");
        }

        IEnumerator WaitsOnInner(string tag)
        {
            Events.Add(tag + ".0");
            yield return m_Inner;
            Events.Add(tag + ".1");
        }

        void TwoWaitOnOne()
        {
            m_Inner = StartCoroutine(Inner());
            StartCoroutine(WaitsOnInner("first"));
            StartCoroutine(WaitsOnInner("second"));
        }

        IEnumerator NoYield()
        {
            Events.Add("noyield");
            yield break;
        }

        void StartsFinishedRoutine()
        {
            Events.Add(StartCoroutine(NoYield()) == null ? "returned null" : "returned handle");
        }

        IEnumerator Throws()
        {
            Events.Add("throws.0");
            yield return null;
            throw new InvalidOperationException("step failed");
        }

        IEnumerator Forever()
        {
            for (int step = 0; ; ++step)
            {
                Events.Add("forever." + step);
                yield return null;
            }
        }

        IEnumerator WaitsSecondsForever()
        {
            for (int step = 0; ; ++step)
            {
                Events.Add("ticks." + step);
                yield return new WaitForSeconds(0.02f);
            }
        }

        IEnumerator WaitsOnForever()
        {
            Events.Add("waiter.0");
            yield return StartCoroutine("Forever");
            Events.Add("waiter.1");
        }

        void StopByName(string name) { StopCoroutine(name); }
        void StopForever() { StopCoroutine("Forever"); }
        void StopTicks() { StopCoroutine("WaitsSecondsForever"); }
        void StopAll() { StopAllCoroutines(); }
    }

    public class CoroutineStartsInLateUpdate : MonoBehaviour
    {
        bool m_Started;

        void Update() { Events.Add("Update"); }

        void LateUpdate()
        {
            Events.Add("LateUpdate");
            if (m_Started)
                return;
            m_Started = true;
            StartCoroutine(YieldsNull());
        }

        IEnumerator YieldsNull()
        {
            Events.Add("null.0");
            yield return null;
            Events.Add("null.1");
        }
    }

    public class CoroutineStart : MonoBehaviour
    {
        IEnumerator Start()
        {
            Events.Add("start.0");
            yield return null;
            Events.Add("start.1");
        }
    }
}
