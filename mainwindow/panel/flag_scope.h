// Sets a flag of the main panel (starting, suspended, seeking ...) for the life of a scope and puts the value it
// had back on every way out, exceptions included.
#pragma once

class CFlagScope
{
public:
    CFlagScope(bool& flag, bool value)
        : m_flag(flag)
        , m_saved(flag)
    {
        m_flag = value;
    }
    ~CFlagScope() { m_flag = m_saved; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};
