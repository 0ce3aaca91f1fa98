#pragma once
// The program's application object: Qt's widget application, which also
// tells when an event has been handled as a whole.
//
// Every event Qt delivers passes notify. Events sent while another is being
// handled (a paint from a handler, everything a modal dialog or a message
// box receives in its own event loop) are nested in the outer one; once the
// outermost event has been delivered, the hooks registered here run, in the
// order they were added. What a hook shows in turn (a message box) is
// nested in the hook, so the hooks never run again inside themselves.
//
// The running program and the test programs create their application from
// this class, so that the events a test sends are followed by the same
// hooks as those of the window system.

#include <QApplication>

#include <functional>

class TApplication : public QApplication {
public:
    // argc and argv must outlive the application, as for QApplication.
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Adds a hook for "an event has been handled"; returns its id.
int AddEventHandledHook(std::function<void()> hook);
// Removes a hook by its id (an id that is gone does nothing).
void RemoveEventHandledHook(int id);
