#pragma once
// zel_XCadEvent: the attached CAD host application as the system's code sees
// it. The host supplies the implementation; the system gives it no body of
// its own and reaches it through ow_UtilityContext::cadApplication, which is
// null while no host is attached.
//
// Only the operations the system calls are declared here.

class zel_UcString;

class zel_XCadEvent {
public:
    zel_XCadEvent() = default;
    zel_XCadEvent(const zel_XCadEvent&) = delete;
    zel_XCadEvent& operator=(const zel_XCadEvent&) = delete;
    virtual ~zel_XCadEvent() = default;

    // A length as the host measures it in its current drawing (units and
    // scale are the host's). The line's point location accepts a point only
    // when the host maps its length deviation below 1e-4.
    virtual double mapLength(double length) = 0;
    // Shows a message to the user in the host application; a host that has
    // no message area shows nothing.
    virtual void message(const zel_UcString& /*text*/) {}
    // The full path of the drawing open in the host; without an open drawing the path stays as given.
    virtual void activeDrawingPath(zel_UcString& /*path*/) {}
    // Takes back the host's last command (a refused deletion or copy).
    virtual void undoCommand() {}
    // The progress display of a long operation: start with its text and
    // range, set a position, end.
    virtual void progressStart(const zel_UcString& /*text*/, int /*low*/, int /*high*/) {}
    virtual void progressSet(int /*position*/) {}
    virtual void progressEnd() {}
};
