// Shows the wait cursor for the life of the object, on the UI thread of a program with a screen; elsewhere it
// does nothing. Nested objects keep the cursor until the outermost ends.
#pragma once

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();

    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown = false;
};
