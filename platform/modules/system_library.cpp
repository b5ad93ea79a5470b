/*
 * Wraps dlopen and dlsym so that a failure prints one line on stderr and comes back as null or
 * false.
 */
#include "platform/modules/system_library.h"

#include <cstdio>

void* OpenSystemLibrary(const char* file, const char* what)
{
    // RTLD_NOW makes an unresolved symbol fail here, not at a later call.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        const char* reason = dlerror();
        std::fprintf(stderr, "KvStreamer: the %s cannot be loaded: %s\n", what, reason ? reason : file);
    }
    return library;
}

bool FindLibraryFunction(void* library, const char* file, const char* name, void** function)
{
    *function = dlsym(library, name);
    if (!*function)
        std::fprintf(stderr, "KvStreamer: %s has no %s\n", file, name);
    return *function != nullptr;
}
