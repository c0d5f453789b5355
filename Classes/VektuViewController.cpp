/*
 * Passes the system's rotation questions and notices for the view on to the app controller, which
 * holds the rotation state.
 */
#include "Classes/VektuViewController.h"

#include "Classes/AppController.h"

bool VektuViewController::ShouldAutorotateToInterfaceOrientation(
    shell::InterfaceOrientation orientation)
{
    return m_Controller.ShouldAutorotateToInterfaceOrientation(orientation);
}

// The duration goes unused, as the app controller's method takes only the orientation.
void VektuViewController::WillRotateToInterfaceOrientation(shell::InterfaceOrientation orientation,
                                                           double)
{
    m_Controller.WillRotateToInterfaceOrientation(orientation);
}

void VektuViewController::DidRotateFromInterfaceOrientation(shell::InterfaceOrientation previous)
{
    m_Controller.DidRotateFromInterfaceOrientation(previous);
}
