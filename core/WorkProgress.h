#pragma once
// What a read or a write reports while it runs, to a caller that shows it without
// the window's widgets (the command line): the status line's string and the reply
// waits. The refresh's ReadReport (core/GatewayReader.h) and the verified write's
// WriteProgress (core/VerifiedWrite.h) add their own events to it. The defaults say
// nothing.

namespace lanvero {

class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // A string number for the status line (0 clears it).
    virtual void Status(int /*stringNumber*/) {}
    // A reply wait of `steps` 10 ms steps begins, or has reached `step`.
    virtual void WaitBegins(int /*steps*/) {}
    virtual void WaitStep(int /*step*/) {}
    // The wait is over: what it showed may be cleared.
    virtual void WaitEnded() {}
};

}  // namespace lanvero
