// Has the framework handle the X events that Xlib has already read for it.
#pragma once

namespace testsupport
{
// The framework handles X events when its connection has data to read. An event that Xlib took in while waiting
// for the reply to another request (an open menu asks the server for the pointer twenty times a second) waits in
// Xlib's queue until more data comes, and a single pointer move brings no more. This runs the framework's own
// handler of its connection, which handles what is queued and returns at once when nothing is.
void handleQueuedXEvents();
} // namespace testsupport
