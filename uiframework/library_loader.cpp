/*
 * Wraps dlopen and dlsym with loading on demand: a loader built with loadNow false only keeps the
 * name, and the first GetProc opens the library.
 */
#include "uiframework/library_loader.h"

#include <dlfcn.h>

#include <QtCore/QFile>

CLibraryLoader::CLibraryLoader(const QString& name, bool loadNow)
{
    Load(name, loadNow);
}

CLibraryLoader::~CLibraryLoader()
{
    if (m_module && m_freeAtDestruction)
        ::dlclose(m_module);
}

bool CLibraryLoader::Load(const QString& name, bool loadNow)
{
    // The first non-empty name stays; later calls cannot switch to another library.
    if (m_libraryName.isEmpty() && !name.isEmpty())
        m_libraryName = name;
    if (m_module)
        return true;
    if (!loadNow || m_libraryName.isEmpty())
        return false;
    m_error = 0;
    m_errorText.clear();
    QStringList candidates{m_libraryName};
    // A plain name such as foo is tried as foo, then as libfoo.so; a path or a name containing .so
    // is tried only as given.
    if (!m_libraryName.contains('/') && !m_libraryName.contains(".so"))
        candidates << "lib" + m_libraryName + ".so";
    for (const QString& candidate : candidates) {
        m_module = ::dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_module)
            return true;
        if (const char* reason = ::dlerror())
            m_errorText = QString::fromLocal8Bit(reason);
    }
    m_error = kUnknownError; // dlopen gives a text, not a code
    return false;
}

void* CLibraryLoader::GetProc(const char* name, ProcState* state)
{
    // After a failure m_error is set, so further lookups do not search again; an explicit Load
    // with loadNow does.
    if (!m_module && m_error == 0 && !m_libraryName.isEmpty())
        Load(m_libraryName, true);
    if (!m_module) {
        if (state)
            *state = NotLoaded;
        return nullptr;
    }
    void* proc = ::dlsym(m_module, name);
    if (state)
        *state = proc ? Found : Missing;
    return proc;
}
