using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // Writing to the engine log from scripts. Lines are not drawn on this player.
    public sealed class Debug
    {
        const string NullMessageText = "Null";
        const int LogLevel = 0;
        const int WarningLevel = 1;
        const int ErrorLevel = 2;

        public static void Log(object message)
        {
            Log(message, null);
        }

        public static void Log(object message, Object context)
        {
            Internal_Log(LogLevel, message != null ? message.ToString() : NullMessageText, context);
        }

        public static void LogWarning(object message)
        {
            Internal_Log(WarningLevel, message.ToString(), null);
        }

        public static void LogWarning(object message, Object context)
        {
            Internal_Log(WarningLevel, message.ToString(), context);
        }

        public static void LogError(object message)
        {
            Internal_Log(ErrorLevel, message.ToString(), null);
        }

        public static void LogError(object message, Object context)
        {
            Internal_Log(ErrorLevel, message.ToString(), context);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Log(int level, string message, Object context);

        public static extern bool isDebugBuild
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static void DrawLine(Vector3 start, Vector3 end)
        {
            DrawLine(start, end, Color.white, 0.0f, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            DrawLine(start, end, color, 0.0f, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration)
        {
            DrawLine(start, end, color, duration, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, duration, depthTest);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color,
                                                  float duration, bool depthTest);

        public static void DrawRay(Vector3 start, Vector3 dir)
        {
            DrawLine(start, start + dir, Color.white, 0.0f, true);
        }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color)
        {
            DrawLine(start, start + dir, color, 0.0f, true);
        }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration)
        {
            DrawLine(start, start + dir, color, duration, true);
        }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest)
        {
            DrawLine(start, start + dir, color, duration, depthTest);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Break();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DebugBreak();
    }
}
