// The program's application runs its hooks once an event has been handled
// as a whole: after the outermost delivery, not after the events a handler
// sends or a nested event loop delivers, and never inside themselves.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/application.h"
#include "tests/support/qt_environment.h"

namespace {

// An object that hands each event to a function.
class Receiver : public QObject {
public:
    std::function<void()> onEvent;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (onEvent)
            onEvent();
        return true;
    }
};

void Send(QObject* to)
{
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(to, &e);
}

TEST(Application, HooksRunOnceAfterTheOutermostEvent)
{
    ASSERT_NE(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    std::string trace;
    Receiver inner, outer;
    inner.onEvent = [&] { trace += "inner "; };
    outer.onEvent = [&] {
        trace += "outer ";
        Send(&inner);  // nested: a handler sends an event
        // A nested event loop, as a modal dialog runs one.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            trace += "timer ";
            loop.quit();
        });
        loop.exec();
    };
    const int hook = AddEventHandledHook([&] { trace += "handled "; });
    Send(&outer);
    EXPECT_EQ(trace, "outer inner timer handled ");

    trace.clear();
    Send(&inner);
    EXPECT_EQ(trace, "inner handled ");

    RemoveEventHandledHook(hook);
    trace.clear();
    Send(&inner);
    EXPECT_EQ(trace, "inner ");
}

// A hook that shows something (a message box runs an event loop) is not run
// again by the events of that loop.
TEST(Application, AHookIsNotRunInsideItself)
{
    int runs = 0, deepest = 0, depth = 0;
    Receiver r;
    const int hook = AddEventHandledHook([&] {
        ++runs;
        deepest = std::max(deepest, ++depth);
        if (runs == 1) {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] { Send(&r); });
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
    });
    Send(&r);
    RemoveEventHandledHook(hook);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deepest, 1);
}

}  // namespace
