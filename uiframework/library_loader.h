// A shared library loaded by name at run time, with functions looked up on demand.
#pragma once

#include <QtCore/QString>

class CLibraryLoader
{
public:
    enum ProcState { NotLoaded = 0, Missing = 1, Found = 2 };
    // The load failed without a system reason.
    static constexpr unsigned kUnknownError = 0x20000000;

    CLibraryLoader() = default;
    explicit CLibraryLoader(const QString& name, bool loadNow = true);
    ~CLibraryLoader();

    CLibraryLoader(const CLibraryLoader&) = delete;
    CLibraryLoader& operator=(const CLibraryLoader&) = delete;

    // Remembers the first non-empty name; answers true when a library is (or now gets) loaded. A bare name
    // ("qhtm") is also tried as "libqhtm.so".
    bool Load(const QString& name, bool loadNow = true);
    void* GetProc(const char* name, ProcState* state = nullptr);

    bool IsLoaded() const { return m_module != nullptr; }
    unsigned GetError() const { return m_error; }
    const QString& GetErrorText() const { return m_errorText; }

private:
    void* m_module = nullptr;
    unsigned m_error = 0;
    QString m_errorText;
    bool m_freeAtDestruction = true;
    QString m_libraryName;
};
