#include "audio/winamp_emulation.h"

bool CWinampEmulation::Open()
{
    return m_open;
}
