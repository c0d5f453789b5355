using System;

namespace VektuTesting
{
    // What an action wrote to the engine console, between a probe's begin and end of capture;
    // the capture ends also when the action throws.
    public static class ConsoleCapture
    {
        public static string Of(Action action, Action begin, Func<string> end)
        {
            begin();
            try
            {
                action();
            }
            catch
            {
                end();
                throw;
            }
            return end();
        }
    }
}
