using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using VektuEngine.SocialPlatforms.Impl;

namespace VektuEngine.SocialPlatforms.GameCenter
{
    // One leaderboard load: owns the native loader and fills the board it serves. Native code
    // finds the loader in the first field.
    [StructLayout(LayoutKind.Sequential)]
    public class GcLeaderboard
    {
        // The native loader; only native code reads and writes it.
#pragma warning disable 169
        IntPtr m_InternalLeaderboard;
#pragma warning restore 169
        Leaderboard m_GenericLeaderboard;

        internal GcLeaderboard(Leaderboard board)
        {
            m_GenericLeaderboard = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        internal bool Contains(Leaderboard board)
        {
            return ReferenceEquals(m_GenericLeaderboard, board);
        }

        internal void SetScores(GcScoreData[] records)
        {
            if (m_GenericLeaderboard == null)
                return;
            var scores = new Score[records == null ? 0 : records.Length];
            for (int i = 0; i < scores.Length; ++i)
                scores[i] = records[i].ToScore();
            m_GenericLeaderboard.SetScores(scores);
        }

        internal void SetLocalScore(GcScoreData record)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetLocalUserScore(record.ToScore());
        }

        internal void SetMaxRange(uint maxRange)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetMaxRange(maxRange);
        }

        internal void SetTitle(string title)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int userScope,
                                                 int timeScope);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}
