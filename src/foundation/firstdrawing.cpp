/*
 * Queues callables while a flag is set and otherwise runs them on the spot.
 */
#include "foundation/firstdrawing.h"

#include <utility>
#include <vector>

namespace {

bool s_held = false;

std::vector<std::function<void()>> &waiting()
{
    static std::vector<std::function<void()>> w;
    return w;
}

} // namespace

namespace FirstDrawing {

void hold() { s_held = true; }

void release()
{
    s_held = false;
    // Moved out first, so work that calls after() or hold() cannot change the vector being looped
    // over.
    std::vector<std::function<void()>> now = std::move(waiting());
    waiting().clear();
    for (std::function<void()> &work : now)
        work();
}

void after(std::function<void()> work)
{
    if (!work)
        return;
    if (s_held)
        waiting().push_back(std::move(work));
    else
        work();
}

} // namespace FirstDrawing
