using System;
using System.Collections;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Notifications
{
    public class PropertyListConversionTests
    {
        [Test]
        public void ScalarsKeepTheirTypeAndValue()
        {
            object[] values = { "t\u00e9xt", 7, long.MaxValue, (long)int.MinValue - 1, 1.5f, 2.25, true, false };
            foreach (object value in values)
            {
                object back = NotificationProbe.RoundTrip(value);
                Assert.AreEqual(value.GetType(), back.GetType(), value.ToString());
                Assert.AreEqual(value, back);
            }
        }

        [Test]
        public void DatesCountFromTheReferenceDateInUniversalTime()
        {
            DateTime reference = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            DateTime back = (DateTime)NotificationProbe.RoundTrip(reference);
            Assert.AreEqual(631139040000000000L, back.Ticks);
            Assert.AreEqual(DateTimeKind.Unspecified, back.Kind);
            DateTime local = new DateTime(2020, 6, 1, 12, 0, 0, DateTimeKind.Local);
            Assert.AreEqual(local.ToUniversalTime().Ticks, ((DateTime)NotificationProbe.RoundTrip(local)).Ticks);
        }

        [Test]
        public void BytesBecomeDataAndComeBackAsAnArrayList()
        {
            ArrayList back = (ArrayList)NotificationProbe.RoundTrip(new byte[] { 1, 2, 255 });
            Assert.AreEqual(3, back.Count);
            Assert.AreEqual((byte)255, back[2]);
            Assert.AreEqual(0, ((ArrayList)NotificationProbe.RoundTrip(new byte[0])).Count);
            // A first element of another type makes an array, whose bytes are then refused.
            Assert.Throws<VektuException>(() => NotificationProbe.RoundTrip(new ArrayList { (byte)1, "x" }));
        }

        [Test]
        public void CollectionsBecomeHashtablesAndArrayListsWithoutNulls()
        {
            var list = new List<object> { 1, null, "two", new Dictionary<string, object> { { "k", 3L }, { "n", null } } };
            ArrayList back = (ArrayList)NotificationProbe.RoundTrip(list);
            Assert.AreEqual(3, back.Count);
            Assert.AreEqual("two", back[1]);
            Hashtable inner = (Hashtable)back[2];
            Assert.AreEqual(3L, inner["k"]);
            Assert.IsFalse(inner.ContainsKey("n"));
        }

        [Test]
        public void ValuesOutsideTheTableRaise()
        {
            object[] bad =
            {
                new Hashtable { { 1, "integer key" } },
                new Hashtable { { "k", 'c' } },
                new ArrayList { 1, new object() },
                (short)3,
                new Vector3(1, 2, 3),
            };
            foreach (object value in bad)
            {
                VektuException error = Assert.Throws<VektuException>(() => NotificationProbe.RoundTrip(value), value.ToString());
                Assert.AreEqual("Invalid key/value type.", error.Message);
            }
        }

        [Test]
        public void SelfContainingOrTooDeepCollectionsRaiseInsteadOfOverflowing()
        {
            var selfList = new ArrayList();
            selfList.Add(selfList);
            var selfTable = new Hashtable();
            selfTable["me"] = selfTable;
            object deep = 1;
            for (int i = 0; i < 33; ++i)
                deep = new ArrayList { deep };
            object fine = 1;
            for (int i = 0; i < 32; ++i)
                fine = new ArrayList { fine };
            foreach (object value in new object[] { selfList, selfTable, deep })
                Assert.Throws<VektuException>(() => NotificationProbe.RoundTrip(value));
            Assert.IsNotNull(NotificationProbe.RoundTrip(fine));
        }

        [Test]
        public void NumbersOfAnUnknownKindAreLeftOut()
        {
            Hashtable table = NotificationProbe.DictionaryWithUnknownNumberKind();
            Assert.AreEqual(1, table.Count);
            Assert.AreEqual(0.5f, table["kept"]);
        }
    }
}
