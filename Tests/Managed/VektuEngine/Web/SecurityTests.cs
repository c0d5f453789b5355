using System;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Reflection;
using System.Security;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Web
{
    // The player turns the class libraries' socket security off, and no policy helper exists:
    // sockets and web requests go straight to their sites, and only the explicit policy prefetch
    // fails.
    public class SecurityTests
    {
        [Test]
        public void ASocketConnectsWithoutAPolicy()
        {
            var listener = new TcpListener(IPAddress.Loopback, 0);
            listener.Start();
            int port = ((IPEndPoint)listener.LocalEndpoint).Port;
            using (var client = new TcpClient())
            {
                client.Connect(IPAddress.Loopback, port);
                Assert.IsTrue(client.Connected);
                using (TcpClient accepted = listener.AcceptTcpClient())
                    Assert.IsTrue(accepted.Connected);
            }
            listener.Stop();
        }

        [Test]
        public void AWebRequestReachesItsSiteWithoutAPolicy()
        {
            var request = (HttpWebRequest)WebRequest.Create(WebProbe.URL("/files/text.txt"));
            request.Proxy = null;
            using (var response = (HttpWebResponse)request.GetResponse())
            using (var reader = new StreamReader(response.GetResponseStream()))
            {
                Assert.AreEqual(HttpStatusCode.OK, response.StatusCode);
                Assert.AreEqual("plain text", reader.ReadToEnd());
            }
        }

        [Test]
        public void ThePolicyPrefetchFailsWithoutAHelper()
        {
            Assert.Throws<FileNotFoundException>(() => Security.PrefetchSocketPolicy("127.0.0.1", 843),
                                                 "the helper's assembly is missing");
            Assert.Throws<FileNotFoundException>(() => Security.PrefetchSocketPolicy("127.0.0.1", 843, 10));

            MethodInfo find = typeof(Security).GetMethod("FindHelperMethod", BindingFlags.NonPublic | BindingFlags.Static);
            Func<Type, string, object> lookup = (type, name) =>
            {
                try
                {
                    return find.Invoke(null, new object[] { type, name });
                }
                catch (TargetInvocationException e)
                {
                    throw e.InnerException;
                }
            };
            Assert.Throws<SecurityException>(() => lookup(null, "IsNullOrEmpty"), "no helper type");
            var missing = Assert.Throws<SecurityException>(() => lookup(typeof(string), "NoSuchMethod"));
            Assert.IsTrue(missing.Message.EndsWith("NoSuchMethod"), missing.Message);
            Assert.AreEqual(typeof(string).GetMethod("IsNullOrEmpty"), lookup(typeof(string), "IsNullOrEmpty"));
        }
    }
}
