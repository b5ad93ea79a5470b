// The orders to the sibling TV program, carried out one after another on a thread of their own: the program may
// take its time over each (or hang), and the window goes on meanwhile. An order holds values only; when it is done
// its outcome is posted to the window that gave it (message, the order's number, 1 or 0), so a window gone by then
// hears nothing. Orders are carried out in the order given.
#pragma once

#include <functional>
#include <memory>

#include "platform/win/win_types.h"

class CTvOrderQueue
{
public:
    // Runs on the queue's thread; answers whether the TV program took the order.
    using Order = std::function<bool()>;

    CTvOrderQueue();
    // Orders not begun are dropped; one under way is left to end on its own (its outcome goes nowhere).
    ~CTvOrderQueue();

    CTvOrderQueue(const CTvOrderQueue&) = delete;
    CTvOrderQueue& operator=(const CTvOrderQueue&) = delete;

    void Add(Order order, win::HWND notify, win::UINT message, win::WPARAM number);
    // No order waits or runs.
    bool IsIdle() const;

    // What the queue and its thread share; the thread keeps it alive after the queue is gone.
    struct CState;

private:
    std::shared_ptr<CState> m_state;
};
