#pragma once
// Posting work to the UI thread's queue and draining that queue, the way the reply
// wait takes every waiting message off the queue.
#include <functional>

namespace lanvero {

// Runs fn later on the UI thread's event loop (a posted event, never at once).
void PostToUiThread(std::function<void()> fn);

// Dispatches every waiting event, posted work and socket notification, until
// nothing is left (bounded, so a flood cannot hold the caller for ever).
void PumpMessages();

// Number of posted calls not yet run.
int PendingPosts();

// Called by the socket layer each time it dispatches a readability notification,
// so that PumpMessages takes another pass: a handler may have sent the next request.
void NoteSocketNotification();

}  // namespace lanvero
