using System;
using System.Collections.Generic;
using System.Text;

namespace VektuTesting
{
    // The checks of managed tests. A failed check throws AssertionException, which ends the test;
    // the optional message says what was being checked.
    public static class Assert
    {
        public static void Fail(string message)
        {
            throw new AssertionException(message);
        }

        public static void IsTrue(bool condition, string message = null)
        {
            if (!condition)
                Fail(Explain("Expected true, but was false.", message));
        }

        public static void IsFalse(bool condition, string message = null)
        {
            if (condition)
                Fail(Explain("Expected false, but was true.", message));
        }

        public static void IsNull(object value, string message = null)
        {
            if (value != null)
                Fail(Explain("Expected null, but was " + Describe(value) + ".", message));
        }

        public static void IsNotNull(object value, string message = null)
        {
            if (value == null)
                Fail(Explain("Expected a value, but was null.", message));
        }

        public static void AreEqual<T>(T expected, T actual, string message = null)
        {
            if (!EqualityComparer<T>.Default.Equals(expected, actual))
                Fail(Explain("Expected " + Describe(expected) + ", but was " + Describe(actual) + ".",
                             message));
        }

        public static void AreNotEqual<T>(T unexpected, T actual, string message = null)
        {
            if (EqualityComparer<T>.Default.Equals(unexpected, actual))
                Fail(Explain("Expected anything but " + Describe(unexpected) + ".", message));
        }

        // The same elements in the same order.
        public static void AreSequenceEqual<T>(IList<T> expected, IList<T> actual,
                                               string message = null)
        {
            if (expected == null || actual == null)
            {
                if (expected != actual)
                    Fail(Explain("Expected " + Describe(expected) + ", but was " + Describe(actual) + ".",
                                 message));
                return;
            }
            int count = Math.Min(expected.Count, actual.Count);
            for (int i = 0; i < count; ++i)
                if (!EqualityComparer<T>.Default.Equals(expected[i], actual[i]))
                    Fail(Explain("Element " + i + ": expected " + Describe(expected[i]) + ", but was " +
                                 Describe(actual[i]) + ".", message));
            if (expected.Count != actual.Count)
                Fail(Explain("Expected " + expected.Count + " elements, but there were " +
                             actual.Count + ".", message));
        }

        // Runs the action and returns the exception it threw, which must be of exactly type T.
        public static T Throws<T>(Action action, string message = null) where T : Exception
        {
            try
            {
                action();
            }
            catch (Exception exception)
            {
                if (exception.GetType() == typeof(T))
                    return (T)exception;
                Fail(Explain("Expected " + typeof(T).FullName + ", but " + exception.GetType().FullName +
                             " was thrown: " + exception.Message, message));
            }
            Fail(Explain("Expected " + typeof(T).FullName + ", but nothing was thrown.", message));
            return null;
        }

        static string Explain(string failure, string message)
        {
            return message == null ? failure : message + ": " + failure;
        }

        static string Describe(object value)
        {
            if (value == null)
                return "null";
            string text = value as string;
            if (text != null)
                return Quote(text);
            return value.ToString();
        }

        // Control and non-ASCII characters as escapes, so that failures show every unit.
        static string Quote(string text)
        {
            var quoted = new StringBuilder("\"");
            foreach (char c in text)
            {
                if (c < 32 || c > 126)
                    quoted.AppendFormat("\\u{0:X4}", (int)c);
                else
                    quoted.Append(c);
            }
            return quoted.Append("\" (length ").Append(text.Length).Append(")").ToString();
        }
    }
}
