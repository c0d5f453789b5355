using System;
using System.Collections.Generic;
using System.IO;
using System.Security.Cryptography;
using Parley.SocketServer.Security;

namespace Brindle.Client.Parley
{
    // Received messages to the listener, and the key exchange. All of it runs on the game thread;
    // a message's bytes come from the server and are never trusted: whatever does not read is
    // reported and dropped, and the connection goes on.
    public abstract partial class PeerBase
    {
        const byte MessagePrefix = 0xF3;
        const byte AlternativeMessagePrefix = 0xFD;
        const byte EncryptedFlag = 0x80;
        const int MessageHeaderLength = 2;

        // The header of an outgoing message: the prefix and the type of an operation.
        internal static readonly byte[] MessageHeader = {MessagePrefix, (byte)EgMessageType.Operation};

        static readonly Func<BinaryReader, OperationResponse> readResponse = Protocol.DeserializeOperationResponse;
        static readonly Func<BinaryReader, EventData> readEvent = Protocol.DeserializeEventData;

        // The request after a copy of the template, whose last byte is the message type: written
        // when not an operation's, its bit 7 set when the request is encrypted. A value that does
        // not serialize raises the serializer's ArgumentException.
        internal byte[] SerializeAfterTemplate(byte[] template, Dictionary<byte, object> parameters, byte opCode,
                                               bool encrypt, EgMessageType messageType)
        {
            byte[] message;
            if (encrypt)
                message = AfterTemplate(template, CryptoProvider.Encrypt(Protocol.SerializeOperationRequest(parameters, opCode)));
            else
                message = Protocol.SerializeOperationRequestAfter(template, parameters, opCode);
            int typeIndex = template.Length - 1;
            if (messageType != EgMessageType.Operation)
                message[typeIndex] = (byte)messageType;
            if (encrypt)
                message[typeIndex] |= EncryptedFlag;
            return message;
        }

        static byte[] AfterTemplate(byte[] template, byte[] body)
        {
            var message = new byte[template.Length + body.Length];
            Buffer.BlockCopy(template, 0, message, 0, template.Length);
            Buffer.BlockCopy(body, 0, message, template.Length, body.Length);
            return message;
        }

        // False when the message could not be used.
        internal virtual bool DeserializeMessageAndCallback(byte[] inBuff)
        {
            if (inBuff == null || inBuff.Length < MessageHeaderLength)
            {
                ReportDebug(DebugLevel.Error, "Dropped malformed message: " + (inBuff == null ? 0 : inBuff.Length) +
                                                  " bytes are too short for a message header.");
                return false;
            }
            if (inBuff[0] != MessagePrefix && inBuff[0] != AlternativeMessagePrefix)
            {
                if (DebugOut >= DebugLevel.Error)
                    Listener.DebugReturn(DebugLevel.All, "Dropped a message beginning with 0x" + inBuff[0].ToString("X2") +
                                                             ", not with a message prefix.");
                return false;
            }
            var messageType = (EgMessageType)(inBuff[1] & ~EncryptedFlag);
            if (messageType == EgMessageType.InitResponse)
            {
                InitCallback();
                return true;
            }
            BinaryReader payload = OpenPayload(inBuff, (inBuff[1] & EncryptedFlag) != 0);
            if (payload == null)
                return false;
            return Deliver(messageType, payload);
        }

        bool Deliver(EgMessageType messageType, BinaryReader payload)
        {
            switch (messageType)
            {
                case EgMessageType.OperationResponse:
                {
                    CountResult();
                    OperationResponse response = Read(payload, readResponse, "response");
                    if (response == null)
                        return false;
                    Listener.OnOperationResponse(response);
                    return true;
                }
                case EgMessageType.Event:
                {
                    if (TrafficStatsEnabled)
                        TrafficStatsGameLevel.CountEvent(ByteCountCurrentDispatch);
                    EventData eventData = Read(payload, readEvent, "event");
                    if (eventData == null)
                        return false;
                    Listener.OnEvent(eventData);
                    return true;
                }
                case EgMessageType.InternalOperationResponse:
                {
                    CountResult();
                    OperationResponse response = Read(payload, readResponse, "response");
                    if (response == null)
                        return false;
                    if (response.OperationCode == ParleyCodes.KeyExchangeOperation)
                        DeriveSharedKey(response);
                    else if (DebugOut >= DebugLevel.Error)
                        EnqueueDebugReturn(DebugLevel.Error, "Dropped an internal operation response to no request: " +
                                                                 response.ToStringFull());
                    return true;
                }
                default:
                    if (DebugOut >= DebugLevel.Error)
                        EnqueueDebugReturn(DebugLevel.Error, "Dropped a message of unknown type " + (byte)messageType + ".");
                    return true;
            }
        }

        void CountResult()
        {
            if (TrafficStatsEnabled)
                TrafficStatsGameLevel.CountResult(ByteCountCurrentDispatch);
        }

        // The bytes after the header, decrypted when the header says so; null, reported, when they
        // do not decrypt.
        BinaryReader OpenPayload(byte[] message, bool encrypted)
        {
            int length = message.Length - MessageHeaderLength;
            if (!encrypted)
                return new BinaryReader(new MemoryStream(message, MessageHeaderLength, length, false));
            if (CryptoProvider == null || !CryptoProvider.IsInitialized)
            {
                ReportMalformed("message", "it is encrypted, and no key has been exchanged");
                return null;
            }
            try
            {
                return new BinaryReader(new MemoryStream(CryptoProvider.Decrypt(message, MessageHeaderLength, length), false));
            }
            catch (CryptographicException exception)
            {
                ReportMalformed("message", "it does not decrypt: " + exception.Message);
                return null;
            }
        }

        T Read<T>(BinaryReader payload, Func<BinaryReader, T> reader, string kind) where T : class
        {
            try
            {
                return reader(payload);
            }
            catch (ProtocolReadException exception)
            {
                ReportMalformed(kind, exception.Message);
                return null;
            }
        }

        void ReportMalformed(string kind, string reason)
        {
            ReportDebug(DebugLevel.Error, "Dropped malformed " + kind + ": " + reason);
        }

        // The init response: the peer is usable.
        internal void InitCallback()
        {
            if (peerConnectionState == PeerConnectionState.Connecting)
                peerConnectionState = PeerConnectionState.Connected;
            ApplicationIsInitialized = true;
            FetchServerTimestamp();
            Listener.OnStatusChanged(StatusCode.Connected);
        }

        // Queues the request of a key exchange with a new key pair; encryption is off until the
        // server's answer has been taken.
        internal bool ExchangeKeysForEncryption()
        {
            IsEncryptionAvailable = false;
            if (CryptoProvider != null)
                CryptoProvider.Dispose();
            CryptoProvider = new DiffieHellmanCryptoProvider();
            var parameters = new Dictionary<byte, object>(1) {{ParleyCodes.ClientKeyParameter, CryptoProvider.PublicKey}};
            return EnqueueOperation(parameters, ParleyCodes.KeyExchangeOperation, true, 0, false,
                                    EgMessageType.InternalOperationRequest);
        }

        // The server's answer to the key exchange. A refusal, a missing, empty or mistyped key, a
        // key outside the group, or an answer to no request leaves encryption off and reports 1049.
        internal void DeriveSharedKey(OperationResponse response)
        {
            if (response.ReturnCode != 0)
            {
                FailKeyExchange("The server refused the key exchange: " + response.ToStringFull());
                return;
            }
            object key = response[ParleyCodes.ServerKeyParameter];
            if (key != null && !(key is byte[]))
            {
                ReportMalformed("response", "the server's key is a " + key.GetType().Name + ", not a byte array");
                EnqueueStatusCallback(StatusCode.EncryptionFailed);
                return;
            }
            var serverKey = (byte[])key;
            if (serverKey == null || serverKey.Length == 0)
            {
                FailKeyExchange("The key exchange's answer carries no server key: " + response.ToStringFull());
                return;
            }
            if (CryptoProvider == null)
            {
                FailKeyExchange("A key exchange's answer came, and no key exchange was asked for.");
                return;
            }
            try
            {
                CryptoProvider.DeriveSharedKey(serverKey);
            }
            catch (ArgumentException exception)
            {
                FailKeyExchange("The server's key was refused: " + exception.Message);
                return;
            }
            IsEncryptionAvailable = true;
            EnqueueStatusCallback(StatusCode.EncryptionReady);
        }

        void FailKeyExchange(string reason)
        {
            if (DebugOut >= DebugLevel.Error)
                EnqueueDebugReturn(DebugLevel.Error, reason);
            EnqueueStatusCallback(StatusCode.EncryptionFailed);
        }
    }
}
