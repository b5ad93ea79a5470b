// The hidden windows that stand for the Winamp main window towards DSP and visualisation plug-ins, opened when the
// setting WinampEmulation is on. The windows and the plug-in host are not built yet: until they are, Open opens
// nothing and answers false. Both operations may be called any number of times.
#pragma once

class CWinampEmulation
{
public:
    bool Open();
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
};
