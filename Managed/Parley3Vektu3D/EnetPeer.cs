using System;
using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // The reliable UDP transport: messages travel as commands grouped into datagrams on numbered
    // channels, reliable ones acknowledged and resent until acknowledged or timed out. This file
    // has the connection and the sending half; EnetPeerReceiving.cs the receiving half. Every
    // change of the channels' outgoing lists and every send pass happen under the send lock, so
    // the game thread, an acknowledgement thread and the receive thread may all queue commands.
    internal sealed partial class EnetPeer : PeerBase
    {
        internal const int DatagramHeaderLength = 12;
        internal const byte ControlChannel = 255;
        // The datagram header plus the largest command header.
        const int FragmentOverhead = DatagramHeaderLength + NCommand.FragmentHeaderLength;

        internal Dictionary<byte, EnetChannel> channels = new Dictionary<byte, EnetChannel>();
        // Read by the send pass in the map's order: the control channel first, then 0, 1, ...
        EnetChannel[] channelArray = new EnetChannel[0];
        List<NCommand> sentReliableCommands = new List<NCommand>();
        List<NCommand> outgoingAcknowledgements = new List<NCommand>();
        // Written again by every send pass, under the send lock: a datagram that is not sent at
        // once leaves with a copy of its own.
        byte[] udpBuffer;
        internal NConnect rt;
        byte udpCommandCount;
        int udpBufferIndex;
        internal int challenge;
        internal int serverSentTime;

        internal EnetPeer(IParleyPeerListener listener) : base(listener, DatagramHeaderLength)
        {
            CountPeer();
        }

        internal override bool Connect(string serverAddress, string applicationId, byte node)
        {
            if (peerConnectionState != PeerConnectionState.Disconnected)
            {
                ReportDebug(DebugLevel.Warning, "Connect ignored: the peer is " + peerConnectionState + ".");
                return false;
            }
            ReportDebug(DebugLevel.All, "Connecting to " + serverAddress + ".");
            ServerAddress = serverAddress;
            InitPeerBase();
            WriteApplicationId(applicationId);
            rt = new NConnect(this, serverAddress);
            if (!rt.StartConnection())
            {
                rt.StopConnection();
                rt = null;
                return false;
            }
            if (TrafficStatsEnabled)
                TrafficStatsOutgoing.CountControlCommand(NCommand.ConnectLength);
            peerConnectionState = PeerConnectionState.Connecting;
            return true;
        }

        internal override void InitPeerBase()
        {
            base.InitPeerBase();
            peerID = -1;
            challenge = SupportClass.ThreadSafeRandom.Next();
            lock (SendLock)
            {
                var map = new Dictionary<byte, EnetChannel>();
                var ordered = new EnetChannel[ChannelCount + 1];
                ordered[0] = new EnetChannel(ControlChannel, CommandBufferSize);
                for (byte number = 0; number < ChannelCount; ++number)
                    ordered[number + 1] = new EnetChannel(number, CommandBufferSize);
                foreach (EnetChannel channel in ordered)
                    map[channel.ChannelNumber] = channel;
                channels = map;
                channelArray = ordered;
            }
            lock (sentReliableCommands)
                sentReliableCommands = new List<NCommand>(CommandBufferSize);
            lock (outgoingAcknowledgements)
                outgoingAcknowledgements = new List<NCommand>(CommandBufferSize);
        }

        internal override int QueuedOutgoingCommands
        {
            get { return SumOverChannels(c => c.outgoingReliableCommandsList.Count + c.outgoingUnreliableCommandsList.Count); }
        }

        internal override int QueuedIncomingCommands
        {
            get { return SumOverChannels(c => c.incomingReliableCommandsList.Count + c.incomingUnreliableCommandsList.Count); }
        }

        int SumOverChannels(Func<EnetChannel, int> count)
        {
            int sum = 0;
            foreach (EnetChannel channel in channelArray)
                sum += count(channel);
            return sum;
        }

        // The receive thread's first step: the connect command, resent like any reliable one.
        internal void QueueConnectCommand()
        {
            lock (SendLock)
                queueOutgoingReliableCommand(new NCommand(this, NCommand.CT_CONNECT, null, ControlChannel));
        }

        internal override void Disconnect()
        {
            if (peerConnectionState == PeerConnectionState.Disconnected ||
                peerConnectionState == PeerConnectionState.Disconnecting)
                return;
            ReportDebug(DebugLevel.Info, "Disconnecting from " + ServerAddress + ".");
            lock (outgoingAcknowledgements)
                outgoingAcknowledgements.Clear();
            lock (sentReliableCommands)
                sentReliableCommands.Clear();
            lock (SendLock)
            {
                foreach (EnetChannel channel in channelArray)
                    channel.clearAll();
            }
            if (peerConnectionState != PeerConnectionState.Connected)
            {
                StopConnection();
                return;
            }
            lock (SendLock)
                queueOutgoingReliableCommand(new NCommand(this, NCommand.CT_DISCONNECT, null, ControlChannel));
            if (TrafficStatsEnabled)
                TrafficStatsOutgoing.CountControlCommand(NCommand.HeaderLength);
            peerConnectionState = PeerConnectionState.Disconnecting;
            SendOutgoingCommands();
        }

        internal override void StopConnection()
        {
            NConnect connection = rt;
            if (connection != null)
                connection.StopConnection();
        }

        // The end of a receive thread: the peer is reset unless a later connection replaced it.
        internal void ConnectionEnded(NConnect connection)
        {
            if (connection == rt)
                Disconnected();
        }

        internal void Disconnected()
        {
            rt = null;
            ResetAsDisconnected();
        }

        internal override void FetchServerTimestamp()
        {
            if (!CanFetchServerTime())
                return;
            CreateAndEnqueueCommand(NCommand.CT_EG_SERVERTIME, new byte[0], ControlChannel);
        }

        internal override bool EnqueueOperation(Dictionary<byte, object> parameters, byte opCode, bool sendReliable,
                                                byte channelId, bool encrypt, EgMessageType messageType)
        {
            if (!CanEnqueueOn(channelId))
                return false;
            byte[] message = SerializeOperationToMessage(parameters, opCode, encrypt, messageType);
            return CreateAndEnqueueCommand(sendReliable ? NCommand.CT_SENDRELIABLE : NCommand.CT_SENDUNRELIABLE, message,
                                           channelId);
        }

        internal override byte[] SerializeOperationToMessage(Dictionary<byte, object> parameters, byte opCode,
                                                             bool encrypt, EgMessageType messageType)
        {
            return SerializeAfterTemplate(MessageHeader, parameters, opCode, encrypt, messageType);
        }

        internal bool CreateAndEnqueueCommand(byte commandType, byte[] payload, byte channelNumber)
        {
            if (payload == null)
                return false;
            ByteCountLastOperation = 0;
            lock (SendLock)
            {
                EnetChannel channel = channels[channelNumber];
                int fragmentSize = MaximumTransferUnit - FragmentOverhead;
                if (payload.Length > fragmentSize)
                    QueueFragments(channel, payload, fragmentSize);
                else
                    QueueWhole(channel, commandType, payload);
            }
            return true;
        }

        // Fragments are reliable whatever the operation asked for.
        void QueueFragments(EnetChannel channel, byte[] payload, int fragmentSize)
        {
            int fragmentCount = (payload.Length + fragmentSize - 1) / fragmentSize;
            int startSequenceNumber = channel.outgoingReliableSequenceNumber + 1;
            for (int number = 0, offset = 0; number < fragmentCount; ++number, offset += fragmentSize)
            {
                var piece = new byte[Math.Min(fragmentSize, payload.Length - offset)];
                Buffer.BlockCopy(payload, offset, piece, 0, piece.Length);
                var fragment = new NCommand(this, NCommand.CT_SENDFRAGMENT, piece, channel.ChannelNumber);
                fragment.fragmentNumber = number;
                fragment.startSequenceNumber = startSequenceNumber;
                fragment.fragmentCount = fragmentCount;
                fragment.totalLength = payload.Length;
                fragment.fragmentOffset = offset;
                queueOutgoingReliableCommand(fragment);
                if (TrafficStatsEnabled)
                {
                    TrafficStatsOutgoing.CountFragmentOpCommand(fragment.Size);
                    TrafficStatsGameLevel.CountOperation(fragment.Size);
                    ByteCountLastOperation += fragment.Size;
                }
            }
        }

        void QueueWhole(EnetChannel channel, byte commandType, byte[] payload)
        {
            var command = new NCommand(this, commandType, payload, channel.ChannelNumber);
            if (command.IsReliable)
                queueOutgoingReliableCommand(command);
            else
                queueOutgoingUnreliableCommand(command);
            if (!TrafficStatsEnabled)
                return;
            if (command.IsReliable)
                TrafficStatsOutgoing.CountReliableOpCommand(command.Size);
            else
                TrafficStatsOutgoing.CountUnreliableOpCommand(command.Size);
            TrafficStatsGameLevel.CountOperation(command.Size);
            ByteCountLastOperation = command.Size;
        }

        internal void queueOutgoingReliableCommand(NCommand command)
        {
            EnetChannel channel = channels[command.commandChannelID];
            WarnAtMultiple(channel.outgoingReliableCommandsList.Count, StatusCode.OutgoingReliableQueueWarning);
            if (command.reliableSequenceNumber == 0)
                command.reliableSequenceNumber = ++channel.outgoingReliableSequenceNumber;
            channel.outgoingReliableCommandsList.Add(command);
        }

        internal void queueOutgoingUnreliableCommand(NCommand command)
        {
            EnetChannel channel = channels[command.commandChannelID];
            WarnAtMultiple(channel.outgoingUnreliableCommandsList.Count, StatusCode.OutgoingUnreliableQueueWarning);
            command.reliableSequenceNumber = channel.outgoingReliableSequenceNumber;
            command.unreliableSequenceNumber = ++channel.outgoingUnreliableSequenceNumber;
            channel.outgoingUnreliableCommandsList.Add(command);
        }

        internal void queueOutgoingAcknowledgement(NCommand acknowledgement)
        {
            lock (outgoingAcknowledgements)
            {
                WarnAtMultiple(outgoingAcknowledgements.Count, StatusCode.AcknowledgementQueueWarning);
                outgoingAcknowledgements.Add(acknowledgement);
            }
        }

        internal void queueSentCommand(NCommand command)
        {
            command.commandSentTime = currentTime;
            ++command.commandSentCount;
            if (command.roundTripTimeout == 0)
            {
                command.roundTripTimeout = RoundTripTime + 4 * RoundTripTimeVariance;
                command.timeoutTime = currentTime + DisconnectTimeout;
            }
            else
                command.roundTripTimeout *= 2;
            int length;
            lock (sentReliableCommands)
            {
                if (sentReliableCommands.Count == 0)
                    nextResendCheck = command.commandSentTime + command.roundTripTimeout;
                sentReliableCommands.Add(command);
                length = sentReliableCommands.Count;
            }
            WarnAtMultiple(length, StatusCode.SentReliableQueueWarning);
        }

        internal NCommand removeSentReliableCommand(int reliableSequenceNumber, int channel)
        {
            lock (sentReliableCommands)
            {
                int index = sentReliableCommands.FindIndex(command => command != null &&
                                                                      command.reliableSequenceNumber == reliableSequenceNumber &&
                                                                      command.commandChannelID == channel);
                if (index >= 0)
                {
                    NCommand removed = sentReliableCommands[index];
                    sentReliableCommands.RemoveAt(index);
                    if (sentReliableCommands.Count > 0)
                        nextResendCheck = sentReliableCommands[0].commandSentTime + sentReliableCommands[0].roundTripTimeout;
                    return removed;
                }
            }
            if (peerConnectionState != PeerConnectionState.Connected &&
                peerConnectionState != PeerConnectionState.Disconnecting)
                ReportDebug(DebugLevel.All, "No sent command " + reliableSequenceNumber + " on channel " + channel +
                                                " to remove while " + peerConnectionState + ".");
            return null;
        }

        internal int SentReliableCommandCount
        {
            get
            {
                lock (sentReliableCommands)
                    return sentReliableCommands.Count;
            }
        }

        // One datagram: acknowledgements first, then resends, a ping, and the channels' queues.
        // True when commands are left for another pass.
        internal override bool SendOutgoingCommands()
        {
            if (peerConnectionState == PeerConnectionState.Disconnected || rt == null || !rt.IsRunning)
                return false;
            lock (SendLock)
            {
                if (udpBuffer == null || udpBuffer.Length != MaximumTransferUnit)
                    udpBuffer = new byte[MaximumTransferUnit];
                udpBufferIndex = DatagramHeaderLength;
                udpCommandCount = 0;
                currentTime = LocalMsTimestampDelegate() - timeBase;
                int leftOver;
                lock (outgoingAcknowledgements)
                    leftOver = serializeToBuffer(outgoingAcknowledgements);
                if (!IsSendingOnlyAcks)
                {
                    if (!ResendDueCommands())
                        return false;
                    QueuePingIfDue();
                    foreach (EnetChannel channel in channelArray)
                    {
                        leftOver += serializeToBuffer(channel.outgoingReliableCommandsList);
                        leftOver += serializeToBuffer(channel.outgoingUnreliableCommandsList);
                    }
                }
                if (udpCommandCount == 0)
                    return false;
                if (TrafficStatsEnabled)
                {
                    ++TrafficStatsOutgoing.TotalPacketCount;
                    TrafficStatsOutgoing.TotalCommandsInPackets += udpCommandCount;
                }
                sendData(udpBuffer, udpBufferIndex);
                return leftOver > 0;
            }
        }

        // Commands whose resend timeout ran out go back to their queues; false when one of them
        // has been sent too often or for too long, which ends the connection.
        bool ResendDueCommands()
        {
            NCommand timedOut = null;
            lock (sentReliableCommands)
            {
                if (currentTime - nextResendCheck <= 0 || sentReliableCommands.Count == 0)
                    return true;
                foreach (NCommand command in sentReliableCommands.ToArray())
                {
                    if (command == null || currentTime - command.commandSentTime <= command.roundTripTimeout)
                        continue;
                    if (command.commandSentCount > SentCountAllowance || currentTime - command.timeoutTime > 0)
                    {
                        timedOut = command;
                        break;
                    }
                    queueOutgoingReliableCommand(command);
                    sentReliableCommands.Remove(command);
                    ReportDebug(DebugLevel.Info, "Resending " + command + " at " + currentTime + ": round trip " +
                                                     RoundTripTime + ", variance " + RoundTripTimeVariance + ", timeout " +
                                                     command.roundTripTimeout + ", last round trip " + LastRoundTripTime + ".");
                }
            }
            if (timedOut == null)
                return true;
            ReportDebug(DebugLevel.Info, "Timed out: " + timedOut + " at " + currentTime + ", challenge " +
                                             challenge.ToString("X8") + ".");
            ReportStatus(StatusCode.TimeoutDisconnected);
            // The old socket and its thread end here too, so that nothing of this connection
            // outlives the reset.
            NConnect connection = rt;
            Disconnected();
            if (connection != null)
                connection.StopConnection();
            return false;
        }

        // A command resent in this pass has left the sent list but is still unacknowledged: a
        // reliable command waiting in any queue rules out the ping as well.
        void QueuePingIfDue()
        {
            if (peerConnectionState != PeerConnectionState.Connected || SentReliableCommandCount != 0 ||
                SumOverChannels(c => c.outgoingReliableCommandsList.Count) != 0 ||
                TimePingInterval <= 0 || currentTime - timeOfLastAck <= TimePingInterval ||
                udpBufferIndex + NCommand.HeaderLength >= udpBuffer.Length)
                return;
            queueOutgoingReliableCommand(new NCommand(this, NCommand.CT_PING, null, ControlChannel));
            if (TrafficStatsEnabled)
                TrafficStatsOutgoing.CountControlCommand(NCommand.HeaderLength);
        }

        // Writes the list's commands while they fit; returns how many are left.
        int serializeToBuffer(List<NCommand> commands)
        {
            while (commands.Count > 0)
            {
                NCommand command = commands[0];
                if (command == null)
                {
                    commands.RemoveAt(0);
                    continue;
                }
                if (udpBufferIndex + command.Size > udpBuffer.Length)
                {
                    ReportDebug(DebugLevel.Info, "The datagram is full with " + udpCommandCount + " commands; " +
                                                     commands.Count + " wait.");
                    break;
                }
                byte[] bytes = command.Serialize();
                Buffer.BlockCopy(bytes, 0, udpBuffer, udpBufferIndex, bytes.Length);
                udpBufferIndex += bytes.Length;
                ++udpCommandCount;
                if (command.IsReliable)
                    queueSentCommand(command);
                commands.RemoveAt(0);
            }
            return commands.Count;
        }

        void sendData(byte[] buffer, int length)
        {
            SupportClass.NumberToByteArray(buffer, 0, peerID);
            buffer[2] = 0;
            buffer[3] = udpCommandCount;
            SupportClass.NumberToByteArray(buffer, 4, currentTime);
            SupportClass.NumberToByteArray(buffer, 8, challenge);
            BytesOut += length;
            NConnect connection = rt;
            try
            {
                if (NetworkSimulationSettings.IsSimulationEnabled)
                {
                    byte[] delayed = new byte[length];
                    Buffer.BlockCopy(buffer, 0, delayed, 0, length);
                    SendNetworkSimulated(() => connection.SendUdpPackage(delayed, length));
                }
                else
                    connection.SendUdpPackage(buffer, length);
            }
            catch (Exception exception)
            {
                ReportDebug(DebugLevel.Error, "Sending failed: " + exception.Message);
                SupportClass.WriteStackTrace(exception, Console.Error);
            }
        }

        internal static string commandListToString(NCommand[] commands)
        {
            var text = new System.Text.StringBuilder(commands.Length + " commands:");
            foreach (NCommand command in commands)
                text.Append(' ').Append(command);
            return text.ToString();
        }
    }
}
