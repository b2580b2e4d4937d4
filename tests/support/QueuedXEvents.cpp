// The X headers' macros clash with GoogleTest's names: kept to this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "support/QueuedXEvents.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
void handleQueuedXEvents()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
                juce::X11Symbols::getInstance()->xConnectionNumber (display));
}
} // namespace testsupport
