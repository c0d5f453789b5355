using System.Reflection;
using System.Threading;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Misc
{
    public class AsyncOperationTests
    {
        [Test]
        public void AHandleAnswersForItsOperation()
        {
            AsyncOperation operation = ApplicationProbe.MakeHalfwayOperation();
            Assert.IsFalse(operation.isDone);
            Assert.AreEqual(0.5F, operation.progress);
            Assert.AreEqual(0, operation.priority);
            operation.priority = 3;
            Assert.AreEqual(0, operation.priority, "an operation without a priority ignores it");
        }

        [Test]
        public void AHandleMadeByScriptsReadsAsDone()
        {
            var empty = new AsyncOperation();
            Assert.IsTrue(empty.isDone);
            Assert.AreEqual(1.0F, empty.progress);
            empty.priority = 2;
            Assert.AreEqual(0, empty.priority);
        }

        // The finalizer runs on the runtime's finalizer thread; the operation goes only when the
        // main thread ends its frame.
        [Test]
        public void TheFinalizersReleaseWaitsForTheMainThread()
        {
            AsyncOperation operation = ApplicationProbe.MakeHalfwayOperation();
            MethodInfo destroy = typeof(AsyncOperation).GetMethod(
                "InternalDestroy", BindingFlags.Instance | BindingFlags.NonPublic);
            var finalizer = new Thread(() => destroy.Invoke(operation, null));
            finalizer.Start();
            finalizer.Join();
            Assert.IsFalse(ApplicationProbe.IsHalfwayOperationDeleted(), "not on the finalizer's thread");
            ApplicationProbe.EndFrame();
            Assert.IsTrue(ApplicationProbe.IsHalfwayOperationDeleted());
            Assert.IsTrue(operation.isDone, "the handle holds nothing any more");
            destroy.Invoke(operation, null);
        }
    }
}
