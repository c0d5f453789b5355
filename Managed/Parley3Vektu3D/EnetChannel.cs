using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // One channel of a UDP peer: its received commands waiting for delivery, its commands waiting
    // for a datagram, and the four sequence counters. Only the game thread touches the incoming
    // lists, so they take no lock.
    internal sealed class EnetChannel
    {
        internal List<NCommand> incomingReliableCommandsList;
        internal List<NCommand> incomingUnreliableCommandsList;
        internal List<NCommand> outgoingReliableCommandsList;
        internal List<NCommand> outgoingUnreliableCommandsList;
        internal byte ChannelNumber;
        internal int incomingReliableSequenceNumber;
        internal int incomingUnreliableSequenceNumber;
        internal int outgoingReliableSequenceNumber;
        internal int outgoingUnreliableSequenceNumber;
        internal bool reliableListUnsorted;
        internal bool unreliableListUnsorted;

        internal EnetChannel(byte channelNumber, int capacity)
        {
            ChannelNumber = channelNumber;
            incomingReliableCommandsList = new List<NCommand>(capacity);
            incomingUnreliableCommandsList = new List<NCommand>(capacity);
            outgoingReliableCommandsList = new List<NCommand>(capacity);
            outgoingUnreliableCommandsList = new List<NCommand>(capacity);
        }

        internal bool ContainsReliableSequenceNumber(int reliableSequenceNumber)
        {
            return FetchReliableSequenceNumber(reliableSequenceNumber) != null;
        }

        internal bool ContainsUnreliableSequenceNumber(int unreliableSequenceNumber)
        {
            return FetchUnreliableSequenceNumber(unreliableSequenceNumber) != null;
        }

        internal NCommand FetchReliableSequenceNumber(int reliableSequenceNumber)
        {
            return Find(incomingReliableCommandsList, reliableListUnsorted, reliableSequenceNumber, true);
        }

        internal NCommand FetchUnreliableSequenceNumber(int unreliableSequenceNumber)
        {
            return Find(incomingUnreliableCommandsList, unreliableListUnsorted, unreliableSequenceNumber, false);
        }

        // A sorted list is searched only up to the first number above the one sought.
        static NCommand Find(List<NCommand> list, bool unsorted, int sequenceNumber, bool reliable)
        {
            foreach (NCommand command in list)
            {
                if (command == null)
                    continue;
                int number = reliable ? command.reliableSequenceNumber : command.unreliableSequenceNumber;
                if (number == sequenceNumber)
                    return command;
                if (!unsorted && number > sequenceNumber)
                    return null;
            }
            return null;
        }

        // Before the channel is dispatched: the marked lists in order, the unreliable one first
        // trimmed to its oldest-dropped limit (0: no limit).
        internal void SortIfNeeded(int limitOfUnreliableCommands)
        {
            if (reliableListUnsorted)
            {
                reliableListUnsorted = false;
                if (incomingReliableCommandsList.Count > 1)
                    incomingReliableCommandsList.Sort();
            }
            if (unreliableListUnsorted)
            {
                unreliableListUnsorted = false;
                if (incomingUnreliableCommandsList.Count > 1)
                {
                    int excess = incomingUnreliableCommandsList.Count - limitOfUnreliableCommands;
                    if (limitOfUnreliableCommands > 0 && excess > 0)
                        incomingUnreliableCommandsList.RemoveRange(0, excess);
                    incomingUnreliableCommandsList.Sort();
                }
            }
        }

        internal void clearAll()
        {
            incomingReliableCommandsList.Clear();
            incomingUnreliableCommandsList.Clear();
            outgoingReliableCommandsList.Clear();
            outgoingUnreliableCommandsList.Clear();
        }
    }
}
