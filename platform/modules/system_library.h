// A system library the program opens when it first needs it rather than at its start (libcurl, PortAudio): the
// program is not linked with it, and a file of functions under the library's own names calls it through these.
#pragma once

#include <dlfcn.h>

// Opens `file` for the rest of the run (what it made lives until the very end); null, with one line on stderr
// that names `what` and why, where it cannot be opened.
void* OpenSystemLibrary(const char* file, const char* what);

// Finds the function `name` of the library opened from `file`; false, with one line on stderr, where it has none.
bool FindLibraryFunction(void* library, const char* file, const char* name, void** function);

template <class F>
bool ResolveFunction(void* library, const char* file, const char* name, F& function)
{
    void* found = nullptr;
    const bool ok = FindLibraryFunction(library, file, name, &found);
    function = reinterpret_cast<F>(found);
    return ok;
}
