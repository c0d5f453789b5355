#pragma once

#include "Platform/Shell/Orientation.h"

class AppController;

// The GL view's controller: answers the system's rotation questions for the view with the app
// controller's orientation rules. Main thread only.
class VektuViewController : public shell::InterfaceRotationDelegate
{
public:
    explicit VektuViewController(AppController& controller)
        : m_Controller(controller)
    {
    }

    bool ShouldAutorotateToInterfaceOrientation(shell::InterfaceOrientation orientation) override;
    void WillRotateToInterfaceOrientation(shell::InterfaceOrientation orientation,
                                          double duration) override;
    void DidRotateFromInterfaceOrientation(shell::InterfaceOrientation previous) override;

private:
    AppController& m_Controller;
};
