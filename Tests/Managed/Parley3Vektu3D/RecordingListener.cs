using System.Collections.Generic;
using System.Threading;
using Brindle.Client.Parley;

namespace ParleyTests
{
    // Every listener call as one line ("status 1024", "debug Error: text", "response 255 0",
    // "event 7"), with the thread it came on.
    internal sealed class RecordingListener : IParleyPeerListener
    {
        public readonly List<string> Calls = new List<string>();
        public readonly List<Thread> Threads = new List<Thread>();
        public readonly List<OperationResponse> Responses = new List<OperationResponse>();
        public readonly List<EventData> Events = new List<EventData>();

        public void DebugReturn(DebugLevel level, string message)
        {
            Record("debug " + level + ": " + message);
        }

        public void OnOperationResponse(OperationResponse operationResponse)
        {
            Responses.Add(operationResponse);
            Record("response " + operationResponse.OperationCode + " " + operationResponse.ReturnCode);
        }

        public void OnStatusChanged(StatusCode statusCode)
        {
            Record("status " + (int)statusCode);
        }

        public void OnEvent(EventData eventData)
        {
            Events.Add(eventData);
            Record("event " + eventData.Code);
        }

        public List<string> Debug
        {
            get { return Calls.FindAll(call => call.StartsWith("debug ")); }
        }

        public List<string> Statuses
        {
            get { return Calls.FindAll(call => call.StartsWith("status ")); }
        }

        void Record(string call)
        {
            lock (Calls)
            {
                Calls.Add(call);
                Threads.Add(Thread.CurrentThread);
            }
        }
    }
}
