using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace VektuEngine
{
    // Turns managed stack traces and exceptions into the text the engine log shows: one frame a
    // line ending in "\n", a frame's source location as " (at " path ":" line ")" with paths
    // relative to the project folder. The native exception log finds file and line by that form.
    public static class StackTraceUtility
    {
        const string LineSeparator = "\n";
        const string LocationOpener = " (at ";
        const string LocationCloser = ")";
        const string RethrowMarker = "Rethrow as ";
        const string MessageSeparator = ": ";

        // Frame lines of raw runtime traces, trimmed.
        const string NativeCallFrame = "at (wrapper managed-to-native)";
        const string NativeEntryFrame = "at (wrapper runtime-invoke)";
        const string WrapperFrame = "at (wrapper ";
        const string FramePrefix = "at ";
        const string ILOffsetOpener = " [0x";
        const string ILOffsetCloser = "]";
        const string RemotingWrapper = "(wrapper remoting-invoke-with-check) ";
        const string RawLocationMarker = ") in ";
        // The logging's own frames, which no log line needs: in raw traces (type "." method) and
        // in the formatted ones of ExtractStackTrace (type ":" method).
        static readonly string[] LoggingFrames = {
            "VektuEngine.StackTraceUtility",
            "VektuEngine.Debug.",
            "VektuEngine.Debug:",
        };
        static readonly string[] SystemFramePrefixes = {
            "at System.",
            "at Mono.",
            "at Microsoft.",
            "at VektuEngine.",
            "at VektuEngineInternal.",
            "at (wrapper",
        };

        static string projectFolder = "";

        public static void SetProjectFolder(string folder)
        {
            projectFolder = folder ?? "";
        }

        // The current managed stack, from the frame that called this.
        public static string ExtractStackTrace()
        {
            return ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        public static string ExtractStringFromException(object exception)
        {
            string message;
            string stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + LineSeparator + stackTrace;
        }

        // The message names the innermost exception; the trace lists the innermost exception's
        // frames first, then for each enclosing exception a rethrow line and its frames, then the
        // frames of the current stack.
        public static void ExtractStringFromExceptionInternal(object exceptionObject, out string message,
                                                              out string stackTrace)
        {
            var exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null or an object that is not an exception");

            string trace = "";
            message = "";
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                string frames = current.StackTrace ?? "";
                trace = trace.Length == 0 ? frames : frames + LineSeparator + trace;
                string text = current.GetType().Name;
                if (current.Message.Trim().Length != 0)
                    text += MessageSeparator + current.Message;
                message = text;
                if (current.InnerException != null)
                    trace = RethrowMarker + text + LineSeparator + trace;
            }
            stackTrace = trace + LineSeparator + ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        // Rewrites a raw runtime trace into log form; with strip, the frames of the engine and the
        // class library collapse to the one nearest the script, and nothing below the native
        // entry is kept.
        public static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;
            bool strip = stripEngineInternalInformation;
            string[] lines = oldString.Split('\n');
            for (int i = 0; i < lines.Length; ++i)
                lines[i] = lines[i].Trim();

            var result = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; ++i)
            {
                string line = lines[i];
                if (line.Length == 0 || line.StartsWith(NativeCallFrame, StringComparison.Ordinal))
                    continue;
                if (strip && line.StartsWith(NativeEntryFrame, StringComparison.Ordinal))
                    break;
                if (strip && i < lines.Length - 1 && IsSystemStacktraceType(line))
                {
                    if (IsSystemStacktraceType(lines[i + 1]))
                        continue;
                    int offset = line.IndexOf(ILOffsetOpener, StringComparison.Ordinal);
                    if (offset != -1)
                        line = line.Substring(0, offset);
                }
                if (IsLoggingFrame(line))
                    continue;
                if (strip && line.StartsWith(WrapperFrame, StringComparison.Ordinal) && line.EndsWith(")", StringComparison.Ordinal))
                    continue;
                result.Append(ToLogForm(line)).Append(LineSeparator);
            }
            return result.ToString();
        }

        public static bool IsSystemStacktraceType(object name)
        {
            var frame = (string)name;
            foreach (string prefix in SystemFramePrefixes)
                if (frame.StartsWith(prefix, StringComparison.Ordinal))
                    return true;
            return false;
        }

        public static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            var text = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; ++i)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                Type type = method != null ? method.DeclaringType : null;
                if (type == null)
                    continue;
                if (!string.IsNullOrEmpty(type.Namespace))
                    text.Append(type.Namespace).Append(".");
                text.Append(type.Name).Append(":").Append(method.Name).Append("(");
                ParameterInfo[] parameters = method.GetParameters();
                for (int j = 0; j < parameters.Length; ++j)
                {
                    if (j != 0)
                        text.Append(", ");
                    text.Append(parameters[j].ParameterType.Name);
                }
                text.Append(")");
                string file = frame.GetFileName();
                if (file != null && !IsDebugClass(type))
                    text.Append(LocationOpener).Append(WithoutProjectFolder(file)).Append(":")
                        .Append(frame.GetFileLineNumber()).Append(LocationCloser);
                text.Append(LineSeparator);
            }
            return text.ToString();
        }

        static bool IsLoggingFrame(string line)
        {
            foreach (string marker in LoggingFrames)
                if (line.IndexOf(marker, StringComparison.Ordinal) != -1)
                    return true;
            return false;
        }

        // Logging goes through Debug: its frames point at the script that logs, not at Debug.
        static bool IsDebugClass(Type type)
        {
            return type.Name == "Debug" && type.Namespace == "VektuEngine";
        }

        static string WithoutProjectFolder(string path)
        {
            if (projectFolder.Length != 0 && path.StartsWith(projectFolder, StringComparison.Ordinal))
                return path.Substring(projectFolder.Length);
            return path;
        }

        static string ToLogForm(string line)
        {
            if (line.StartsWith(FramePrefix, StringComparison.Ordinal))
                line = line.Substring(FramePrefix.Length);
            int offsetStart = line.IndexOf(ILOffsetOpener, StringComparison.Ordinal);
            int offsetEnd = offsetStart != -1 ? line.IndexOf(ILOffsetCloser, offsetStart, StringComparison.Ordinal) : -1;
            if (offsetEnd != -1)
                line = line.Remove(offsetStart, offsetEnd + ILOffsetCloser.Length - offsetStart);
            line = line.Replace(RemotingWrapper, "");
            if (projectFolder.Length != 0)
                line = line.Replace(projectFolder, "");
            line = line.Replace('\\', '/');
            int location = line.LastIndexOf(RawLocationMarker, StringComparison.Ordinal);
            if (location != -1)
                line = line.Substring(0, location) + ")" + LocationOpener +
                       line.Substring(location + RawLocationMarker.Length) + LocationCloser;
            return line;
        }
    }
}
