// The person's shell view settings, in the shell's settings word: bit 0 show all objects (hidden files), bit 1
// show extensions, bit 3 show system files, bit 5 double-click to open, bit 7 the classic look. Two of them are
// the person's choice here, kept in the program's profile ("show hidden files", off, and "show extensions", on);
// no window edits them yet. The word starts as 0x80 until Read.
#pragma once

class CShellSettings
{
public:
    static constexpr unsigned kShowAllObjects = 0x1;
    static constexpr unsigned kShowExtensions = 0x2;
    static constexpr unsigned kShowSysFiles = 0x8;
    static constexpr unsigned kDoubleClickInWebView = 0x20;
    static constexpr unsigned kWin95Classic = 0x80;

    CShellSettings();
    virtual ~CShellSettings();

    // Fills the word from the profile; answers true.
    bool Read();
    unsigned GetWord() const { return m_word; }
    bool ShowAllObjects() const { return m_word & kShowAllObjects; }
    bool ShowExtensions() const { return m_word & kShowExtensions; }
    bool ShowSysFiles() const { return m_word & kShowSysFiles; }
    bool DoubleClickInWebView() const { return m_word & kDoubleClickInWebView; }
    bool Win95Classic() const { return m_word & kWin95Classic; }

    // The two choices in the profile.
    static void Store(bool showHidden, bool showExtensions);

private:
    unsigned m_word = kWin95Classic;
};
