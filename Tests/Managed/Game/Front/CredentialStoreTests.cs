using System;
using System.IO;
using VektuEngine;
using VektuTesting;

namespace GameFrontTests
{
    // The script side of the credential store over the program's own data folder.
    public class CredentialStoreTests
    {
        [Test]
        public void ValuesAreKeptSealedAndDeleted()
        {
            CredentialStore.DeleteAll();
            Assert.AreEqual("none", CredentialStore.GetString("token", "none"));
            Assert.AreEqual("", CredentialStore.GetString("token"));
            Assert.IsTrue(CredentialStore.SetString("token", "t-0123456789"));
            Assert.IsTrue(CredentialStore.SetString("other", "o"));
            Assert.IsTrue(CredentialStore.HasKey("token"));
            Assert.AreEqual("t-0123456789", CredentialStore.GetString("token"));
            string file = Path.Combine(Path.Combine(Environment.GetEnvironmentVariable("XDG_DATA_HOME"), "vektu"), "Credentials");
            Assert.IsFalse(File.ReadAllText(file, System.Text.Encoding.GetEncoding(28591)).Contains("t-0123456789"));
            CredentialStore.DeleteKey("token");
            Assert.IsFalse(CredentialStore.HasKey("token"));
            Assert.IsTrue(CredentialStore.HasKey("other"));
            CredentialStore.DeleteAll();
            Assert.IsFalse(CredentialStore.HasKey("other"));
        }

        [Test]
        public void RefusedValuesReportFalse()
        {
            Assert.IsFalse(CredentialStore.SetString("", "value"));
            Assert.IsFalse(CredentialStore.SetString("big", new string('v', 64 * 1024 + 1)));
            Assert.IsFalse(CredentialStore.HasKey("big"));
        }
    }
}
