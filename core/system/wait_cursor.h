// Shows the wait cursor for the life of the object, on the UI thread of a program with a screen; elsewhere it
// does nothing. Nested objects keep the cursor until the outermost ends.
#pragma once

class CWaitCursor
{
public:
    CWaitCursor();
    // Shows nothing when `show` is false, for callers whose option turns the cursor off.
    explicit CWaitCursor(bool show);
    ~CWaitCursor();

    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown = false;
};
