using System;
using VektuTesting;

namespace VektuTests.Scripting
{
    // Managed arrays through the binding helpers.
    public static class ArrayTests
    {
        [Test]
        public static void LengthOfNullIsZero()
        {
            Assert.AreEqual(0, BindingProbe.ArrayLength(null));
            Assert.AreEqual(0, BindingProbe.ArrayLength(new int[0]));
            Assert.AreEqual(3, BindingProbe.ArrayLength(new[] { 1, 2, 3 }));
        }

        [Test]
        public static void CreatedArrayHoldsACopyOfTheNativeElements()
        {
            int[] values = { 1, -2, int.MaxValue / 2, 0 };
            int[] doubled = BindingProbe.DoubledCopy(values);
            Assert.AreSequenceEqual(new[] { 2, -4, int.MaxValue - 1, 0 }, doubled);
            Assert.AreSequenceEqual(new[] { 1, -2, int.MaxValue / 2, 0 }, values);
        }

        [Test]
        public static void CreatedArrayFromNoDataIsEmpty()
        {
            int[] created = BindingProbe.DoubledCopy(null);
            Assert.IsNotNull(created);
            Assert.AreEqual(0, created.Length);
        }

        [Test]
        public static void ElementsOfAnotherSizeAreNotCopied()
        {
            int[] created = BindingProbe.ArrayFromMismatchedElements(5);
            Assert.AreSequenceEqual(new[] { 0, 0, 0, 0, 0 }, created);
        }

        [Test]
        public static void MultiDimensionalArraysHaveTheirLengthsAndZeroLowerBounds()
        {
            float[,] matrix = BindingProbe.NewMatrix(3, 4);
            Assert.AreEqual(2, matrix.Rank);
            Assert.AreEqual(3, matrix.GetLength(0));
            Assert.AreEqual(4, matrix.GetLength(1));
            Assert.AreEqual(0, matrix.GetLowerBound(0));
            Assert.AreEqual(0, matrix.GetLowerBound(1));
            matrix[2, 3] = 1.5f;
            Assert.AreEqual(1.5f, matrix[2, 3]);

            byte[,,] cube = BindingProbe.NewCube(2, 3, 5);
            Assert.AreEqual(3, cube.Rank);
            Assert.AreEqual(30, cube.Length);
            Assert.AreEqual(5, cube.GetLength(2));
            Assert.AreEqual(0, cube.GetLowerBound(2));
        }
    }
}
