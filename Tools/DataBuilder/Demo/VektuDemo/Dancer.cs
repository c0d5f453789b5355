using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // Drives the dancer through the script API: hears its footstep event, and once "Demo Bob"
    // has played half a second cross-fades to "Demo Spin", reporting both poses once each.
    public class Dancer : MonoBehaviour
    {
        const string kBob = "Demo Bob";
        const string kSpin = "Demo Spin";
        const float kReportTime = 0.5f;

        bool m_StepReported;
        bool m_BobReported;
        bool m_SpinReported;

        static string Number(float value, string format)
        {
            return value.ToString(format, CultureInfo.InvariantCulture);
        }

        void Step(AnimationEvent step)
        {
            if (m_StepReported)
                return;
            m_StepReported = true;
            Debug.Log("Dancer: event Step " + step.intParameter + " from " + step.animationState.name +
                      " at " + Number(step.time, "F5") + " s");
        }

        void LateUpdate()
        {
            AnimationState bob = animation[kBob];
            if (!m_BobReported && bob.time >= kReportTime)
            {
                m_BobReported = true;
                Debug.Log("Dancer: " + kBob + " at " + Number(bob.time, "F4") + " s, position y " +
                          Number(transform.localPosition.y, "F5"));
                animation.CrossFade(kSpin, 0.25f);
                return;
            }
            AnimationState spin = animation[kSpin];
            if (m_BobReported && !m_SpinReported && spin.time >= kReportTime)
            {
                m_SpinReported = true;
                Quaternion rotation = transform.localRotation;
                Debug.Log("Dancer: " + kSpin + " at " + Number(spin.time, "F4") + " s, rotation y " +
                          Number(rotation.y, "F5") + " w " + Number(rotation.w, "F5") + ", " + kBob +
                          " enabled " + bob.enabled);
            }
        }
    }
}
