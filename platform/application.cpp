/*
 * Counts nested Qt event deliveries and, once the outermost one returns, runs the registered hooks
 * in the order they were added; runHooks counts as one more level, so events a hook causes never
 * rerun the hooks.
 */
#include "platform/application.h"

#include <utility>
#include <vector>

namespace {

int depth = 0;  // events being delivered, the hooks' run counted as one
int lastId = 0;
std::vector<std::pair<int, std::function<void()>>> hooks;

struct Nested {
    Nested() { ++depth; }
    ~Nested() { --depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

void runHooks()
{
    const Nested inHooks;
    // A hook may add or remove hooks: those present now run.
    const auto now = hooks;
    for (const auto& [id, hook] : now)
        if (hook)
            hook();
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    {
        const Nested delivering;
        handled = QApplication::notify(receiver, event);
    }
    // Only the outermost delivery sees depth back at zero here.
    if (depth == 0 && !hooks.empty())
        runHooks();
    return handled;
}

int AddEventHandledHook(std::function<void()> hook)
{
    // Ids start at 1 and only grow, so removing a stale id cannot hit a newer hook.
    hooks.emplace_back(++lastId, std::move(hook));
    return lastId;
}

void RemoveEventHandledHook(int id)
{
    std::erase_if(hooks, [id](const auto& h) { return h.first == id; });
}
