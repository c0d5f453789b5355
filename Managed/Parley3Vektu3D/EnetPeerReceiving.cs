using System;
using System.IO;
using System.Linq;

namespace Brindle.Client.Parley
{
    // The receiving half of the UDP transport. Datagrams arrive on the receive thread, which
    // applies acknowledgements at once, acknowledges what asks for it and hands every other
    // command to the game thread; there each command is stored in its channel, and
    // DispatchIncomingCommands delivers one message per call, in sequence per channel.
    // Everything in a datagram comes from the network and is checked before it is used.
    internal sealed partial class EnetPeer
    {
        // A reliable command this far ahead of its channel is acknowledged but not stored, so that
        // a hostile peer cannot grow the incoming lists without bound.
        internal const int ReliableWindow = 4096;
        internal const int MaximumMessageLength = 1024 * 1024;

        internal override void receiveIncomingCommands(byte[] inBuff)
        {
            TimestampOfLastSocketReceive = LocalMsTimestampDelegate();
            if (inBuff == null || inBuff.Length < DatagramHeaderLength)
            {
                ReportMalformedDatagram((inBuff == null ? 0 : inBuff.Length) + " bytes are too short for its header");
                return;
            }
            var reader = new BinaryReader(new MemoryStream(inBuff, false));
            reader.ReadInt16();
            reader.ReadByte();
            byte commandCount = reader.ReadByte();
            int sentTime = ByteOrder.Reverse(reader.ReadInt32());
            int receivedChallenge = ByteOrder.Reverse(reader.ReadInt32());
            BytesIn += DatagramHeaderLength;
            if (TrafficStatsEnabled)
            {
                ++TrafficStatsIncoming.TotalPacketCount;
                TrafficStatsIncoming.TotalCommandsInPackets += commandCount;
            }
            serverSentTime = sentTime;
            if (commandCount > CommandBufferSize)
                ReportDebug(DebugLevel.All, "A datagram holds " + commandCount + " commands, more than the buffer's " +
                                                CommandBufferSize + ".");
            if (receivedChallenge != challenge)
            {
                if (peerConnectionState != PeerConnectionState.Disconnected)
                    ReportDebug(DebugLevel.All, "Dropped a datagram of challenge " + receivedChallenge.ToString("X8") +
                                                    ", not " + challenge.ToString("X8") + ", with " + commandCount +
                                                    " commands.");
                return;
            }
            currentTime = LocalMsTimestampDelegate() - timeBase;
            for (int index = 0; index < commandCount; ++index)
            {
                NCommand command = ReadCommand(reader);
                if (command == null)
                    return;
                TakeReceivedCommand(command, sentTime);
            }
        }

        NCommand ReadCommand(BinaryReader reader)
        {
            try
            {
                return new NCommand(this, reader);
            }
            catch (InvalidDataException exception)
            {
                ReportMalformedDatagram(exception.Message);
            }
            catch (EndOfStreamException exception)
            {
                ReportMalformedDatagram(exception.Message);
            }
            return null;
        }

        void ReportMalformedDatagram(string reason)
        {
            ReportDebug(DebugLevel.Error, "Dropped malformed datagram: " + reason);
        }

        // The acknowledgement is queued before the command reaches the game thread, so that it
        // leaves with the first send pass after the command took effect.
        void TakeReceivedCommand(NCommand command, int sentTime)
        {
            if (command.IsReliable)
            {
                queueOutgoingAcknowledgement(NCommand.CreateAck(this, command, sentTime));
                if (TrafficStatsEnabled)
                    TrafficStatsOutgoing.CountControlCommand(NCommand.AcknowledgementLength);
            }
            if (command.commandType == NCommand.CT_ACK)
                executeCommand(command);
            else
                EnqueueActionForDispatch(() => executeCommand(command));
        }

        internal bool executeCommand(NCommand command)
        {
            switch (command.commandType)
            {
                case NCommand.CT_ACK:
                    ApplyAcknowledgement(command);
                    return true;
                case NCommand.CT_CONNECT:
                case NCommand.CT_PING:
                    CountIncomingControl(command);
                    return true;
                case NCommand.CT_VERIFYCONNECT:
                    CountIncomingControl(command);
                    VerifyConnect();
                    return true;
                case NCommand.CT_DISCONNECT:
                    CountIncomingControl(command);
                    DisconnectedByServer(command);
                    return true;
                case NCommand.CT_SENDRELIABLE:
                    if (TrafficStatsEnabled)
                        TrafficStatsIncoming.CountReliableOpCommand(command.Size);
                    return peerConnectionState != PeerConnectionState.Connected || queueIncomingCommand(command);
                case NCommand.CT_SENDUNRELIABLE:
                    if (TrafficStatsEnabled)
                        TrafficStatsIncoming.CountUnreliableOpCommand(command.Size);
                    return peerConnectionState != PeerConnectionState.Connected || queueIncomingCommand(command);
                case NCommand.CT_SENDFRAGMENT:
                    if (TrafficStatsEnabled)
                        TrafficStatsIncoming.CountFragmentOpCommand(command.Size);
                    return peerConnectionState != PeerConnectionState.Connected || StoreFragment(command);
                default:
                    return true;
            }
        }

        void CountIncomingControl(NCommand command)
        {
            if (TrafficStatsEnabled)
                TrafficStatsIncoming.CountControlCommand(command.Size);
        }

        void VerifyConnect()
        {
            if (peerConnectionState != PeerConnectionState.Connecting)
                return;
            var init = new byte[InitBytes.Length];
            Buffer.BlockCopy(InitBytes, 0, init, 0, init.Length);
            lock (SendLock)
                queueOutgoingReliableCommand(new NCommand(this, NCommand.CT_SENDRELIABLE, init, 0));
            if (TrafficStatsEnabled)
                TrafficStatsOutgoing.CountControlCommand(NCommand.HeaderLength + init.Length);
            peerConnectionState = PeerConnectionState.Connected;
        }

        void DisconnectedByServer(NCommand command)
        {
            StatusCode status = command.reservedByte == 1   ? StatusCode.DisconnectedByServerReason1
                                : command.reservedByte == 3 ? StatusCode.DisconnectedByServerReason3
                                                            : StatusCode.DisconnectedByServer;
            ReportDebug(DebugLevel.Info, "The server disconnected peer " + peerID + ": round trip " + RoundTripTime +
                                             ", variance " + RoundTripTimeVariance + ".");
            ReportStatus(status);
            StopConnection();
        }

        // Receive thread: the acknowledged command leaves the sent list and measures the round trip.
        void ApplyAcknowledgement(NCommand acknowledgement)
        {
            CountIncomingControl(acknowledgement);
            timeOfLastAck = currentTime;
            LastRoundTripTime = currentTime - acknowledgement.ackReceivedSentTime;
            NCommand acknowledged = removeSentReliableCommand(acknowledgement.ackReceivedReliableSequenceNumber,
                                                              acknowledgement.commandChannelID);
            if (acknowledged == null)
                return;
            if (acknowledged.commandType == NCommand.CT_EG_SERVERTIME)
            {
                TakeServerTime();
                return;
            }
            UpdateRoundTripTimeAndVariance(LastRoundTripTime);
            if (acknowledged.commandType == NCommand.CT_DISCONNECT &&
                peerConnectionState == PeerConnectionState.Disconnecting)
            {
                ReportDebug(DebugLevel.Info, "The server acknowledged the disconnect.");
                EnqueueActionForDispatch(StopConnection);
            }
            else if (acknowledged.commandType == NCommand.CT_CONNECT)
                RoundTripTime = LastRoundTripTime;
        }

        // A slow answer says little about the offset: it is asked for again.
        void TakeServerTime()
        {
            if (LastRoundTripTime <= RoundTripTime)
            {
                serverTimeOffset = serverSentTime + (LastRoundTripTime >> 1) - LocalMsTimestampDelegate();
                serverTimeOffsetIsAvailable = true;
            }
            else
                FetchServerTimestamp();
        }

        // Fragments of one message share a start, a count and a total; each piece lies inside it.
        bool IsValidFragment(NCommand fragment)
        {
            int length = fragment.Payload.Length;
            bool valid = fragment.fragmentCount >= 1 && fragment.fragmentCount <= ReliableWindow &&
                         fragment.fragmentNumber >= 0 &&
                         fragment.fragmentNumber < fragment.fragmentCount && fragment.totalLength > 0 &&
                         fragment.totalLength <= MaximumMessageLength && fragment.fragmentOffset >= 0 &&
                         fragment.fragmentOffset < fragment.totalLength &&
                         length <= fragment.totalLength - fragment.fragmentOffset &&
                         fragment.reliableSequenceNumber - fragment.startSequenceNumber == fragment.fragmentNumber;
            if (!valid)
                ReportDebug(DebugLevel.Error, "Dropped an invalid fragment: " + fragment + ", number " +
                                                  fragment.fragmentNumber + " of " + fragment.fragmentCount + ", offset " +
                                                  fragment.fragmentOffset + " of " + fragment.totalLength + ".");
            return valid;
        }

        bool StoreFragment(NCommand fragment)
        {
            if (!IsValidFragment(fragment))
                return true;
            if (!queueIncomingCommand(fragment))
                return false;
            EnetChannel channel = channels[fragment.commandChannelID];
            if (fragment.reliableSequenceNumber == fragment.startSequenceNumber)
            {
                // The pieces stored before it: the stored list is bounded, the claimed count is not.
                int last = fragment.startSequenceNumber + fragment.fragmentCount - 1;
                fragment.fragmentsRemaining -= channel.incomingReliableCommandsList.Count(
                    command => command.reliableSequenceNumber >= fragment.startSequenceNumber &&
                               command.reliableSequenceNumber <= last);
                return true;
            }
            NCommand first = channel.FetchReliableSequenceNumber(fragment.startSequenceNumber);
            if (first != null && first.commandType == NCommand.CT_SENDFRAGMENT)
                --first.fragmentsRemaining;
            return true;
        }

        internal bool queueIncomingCommand(NCommand command)
        {
            EnetChannel channel;
            if (!channels.TryGetValue(command.commandChannelID, out channel))
            {
                ReportDebug(DebugLevel.Error, "Dropped a command for unknown channel " + command.commandChannelID + ".");
                return false;
            }
            // The verbose texts of every received command are built only when they are wanted.
            if (DebugOut >= DebugLevel.All)
                ReportDebug(DebugLevel.All, "Storing " + command + "; channel delivered up to " +
                                                channel.incomingReliableSequenceNumber + ".");
            if (command.commandFlags == NCommand.FlagReliable)
                return StoreReliable(channel, command);
            if (command.commandFlags == 0)
                return StoreUnreliable(channel, command);
            return false;
        }

        bool StoreReliable(EnetChannel channel, NCommand command)
        {
            int number = command.reliableSequenceNumber;
            if (number <= channel.incomingReliableSequenceNumber)
            {
                ReportDebug(DebugLevel.Info, "Dropped " + command + ": already delivered.");
                return false;
            }
            if (number - channel.incomingReliableSequenceNumber > ReliableWindow)
            {
                ReportDebug(DebugLevel.Info, "Dropped " + command + ": too far ahead of " +
                                                 channel.incomingReliableSequenceNumber + ".");
                return false;
            }
            NCommand stored = channel.FetchReliableSequenceNumber(number);
            if (stored != null)
            {
                ReportDebug(DebugLevel.Info, "Dropped " + command + ": " + stored + " is stored already.");
                return false;
            }
            WarnAtMultiple(channel.incomingReliableCommandsList.Count, StatusCode.IncomingReliableQueueWarning);
            channel.incomingReliableCommandsList.Add(command);
            channel.reliableListUnsorted = true;
            return true;
        }

        bool StoreUnreliable(EnetChannel channel, NCommand command)
        {
            if (DebugOut >= DebugLevel.All)
                ReportDebug(DebugLevel.All, "Channel at " + channel.incomingReliableSequenceNumber + "/" +
                                                channel.incomingUnreliableSequenceNumber + ", command at " +
                                                command.reliableSequenceNumber + "/" + command.unreliableSequenceNumber + ".");
            if (command.reliableSequenceNumber < channel.incomingReliableSequenceNumber ||
                command.unreliableSequenceNumber <= channel.incomingUnreliableSequenceNumber)
            {
                ReportDebug(DebugLevel.Info, "Dropped " + command + ": outdated.");
                return true;
            }
            NCommand stored = channel.FetchUnreliableSequenceNumber(command.unreliableSequenceNumber);
            if (stored != null)
            {
                ReportDebug(DebugLevel.Info, "Dropped " + command + ": " + stored + " is stored already.");
                return false;
            }
            WarnAtMultiple(channel.incomingUnreliableCommandsList.Count, StatusCode.IncomingUnreliableQueueWarning);
            channel.incomingUnreliableCommandsList.Add(command);
            channel.unreliableListUnsorted = true;
            return true;
        }

        internal override bool DispatchIncomingCommands()
        {
            RunQueuedActions();
            foreach (EnetChannel channel in channelArray)
            {
                NCommand chosen;
                if (TakeNextOf(channel, out chosen))
                    return chosen != null && Deliver(chosen);
            }
            return false;
        }

        // True when the channel loop ends here: a command was chosen, or a message waits for its
        // fragments; the chosen command is null in the latter case.
        bool TakeNextOf(EnetChannel channel, out NCommand chosen)
        {
            chosen = null;
            channel.SortIfNeeded(LimitOfUnreliableCommands);
            if (TakeUnreliable(channel, out chosen))
                return true;
            while (channel.incomingReliableCommandsList.Count > 0)
            {
                NCommand first = channel.incomingReliableCommandsList[0];
                if (first == null)
                    return false;
                int number = first.reliableSequenceNumber;
                if (number > channel.incomingReliableSequenceNumber + 1)
                    return false;
                channel.incomingReliableCommandsList.RemoveAt(0);
                if (number <= channel.incomingReliableSequenceNumber)
                {
                    ReportDebug(DebugLevel.Info, "Dropped old duplicate " + first + " on channel " + channel.ChannelNumber + ".");
                    continue;
                }
                if (first.commandType != NCommand.CT_SENDFRAGMENT)
                {
                    channel.incomingReliableSequenceNumber = number;
                    chosen = first;
                    return true;
                }
                channel.incomingReliableCommandsList.Insert(0, first);
                bool dropped;
                chosen = AssembleFragments(channel, first, out dropped);
                if (!dropped)
                    return true;
            }
            return false;
        }

        bool TakeUnreliable(EnetChannel channel, out NCommand chosen)
        {
            chosen = null;
            if (channel.incomingUnreliableCommandsList.Count == 0)
                return false;
            NCommand first = channel.incomingUnreliableCommandsList[0];
            if (first.unreliableSequenceNumber <= 0 ||
                first.reliableSequenceNumber > channel.incomingReliableSequenceNumber)
                return false;
            channel.incomingUnreliableSequenceNumber = first.unreliableSequenceNumber;
            channel.incomingUnreliableCommandsList.RemoveAt(0);
            chosen = first;
            return true;
        }

        // The whole message once every piece is stored; null while one is missing. A set whose
        // pieces disagree with the first or do not cover the message is dropped whole, so the
        // channel goes on after it.
        NCommand AssembleFragments(EnetChannel channel, NCommand first, out bool dropped)
        {
            dropped = true;
            if (first.startSequenceNumber != first.reliableSequenceNumber)
                return DropFragments(channel, first, first.reliableSequenceNumber, "its first fragment is gone");
            dropped = false;
            int last = first.startSequenceNumber + first.fragmentCount - 1;
            if (first.fragmentsRemaining > 0)
                return null;
            var pieces = new NCommand[first.fragmentCount];
            int covered = 0;
            for (int index = 0; index < pieces.Length; ++index)
            {
                NCommand piece = channel.FetchReliableSequenceNumber(first.startSequenceNumber + index);
                if (piece == null)
                    return null;
                dropped = piece.commandType != NCommand.CT_SENDFRAGMENT || piece.fragmentCount != first.fragmentCount ||
                          piece.totalLength != first.totalLength || piece.fragmentOffset != covered;
                if (dropped)
                    return DropFragments(channel, first, last, "its fragments disagree");
                covered += piece.Payload.Length;
                pieces[index] = piece;
            }
            dropped = covered != first.totalLength;
            if (dropped)
                return DropFragments(channel, first, last, "its fragments do not cover it");
            var message = new byte[first.totalLength];
            foreach (NCommand piece in pieces)
            {
                Buffer.BlockCopy(piece.Payload, 0, message, piece.fragmentOffset, piece.Payload.Length);
                channel.incomingReliableCommandsList.Remove(piece);
            }
            ReportDebug(DebugLevel.All, "Assembled a message of " + first.fragmentCount + " fragments.");
            first.Payload = message;
            first.Size = message.Length;
            channel.incomingReliableSequenceNumber = last;
            return first;
        }

        NCommand DropFragments(EnetChannel channel, NCommand first, int last, string reason)
        {
            ReportDebug(DebugLevel.Error, "Dropped fragmented message " + first + ": " + reason + ".");
            channel.incomingReliableCommandsList.RemoveAll(command => command != null &&
                                                                      command.reliableSequenceNumber >= first.reliableSequenceNumber &&
                                                                      command.reliableSequenceNumber <= last);
            channel.incomingReliableSequenceNumber = last;
            return null;
        }

        bool Deliver(NCommand command)
        {
            if (command.Payload == null)
                return false;
            ByteCountCurrentDispatch = command.Size;
            return DeserializeMessageAndCallback(command.Payload);
        }
    }
}
