// libcurl is opened when the program first uses the network, not when it starts: with the libraries it needs (TLS,
// Kerberos, LDAP, SSH, IDN...) it took a tenth of the time to the first window. The program is not linked with it;
// the functions below, under libcurl's own names, open it once and call its own function. Where it cannot be
// opened, one line on stderr says why and each function fails: no handle, an error code, a text that names the
// library.
#define CURL_DISABLE_TYPECHECK
#include <cstdarg>

#include <curl/curl.h>

#include "platform/modules/system_library.h"

namespace {

constexpr const char* kLibraryFile = "libcurl.so.4";

// Every value curl_easy_setopt takes (long, curl_off_t, a pointer to data or to a function) is passed as one
// integer-class argument of this size, and is passed on so.
static_assert(sizeof(long) == sizeof(void*) && sizeof(curl_off_t) == sizeof(void*));

struct CFunctions
{
    bool loaded = false;
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_reset) easyReset = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
};

CFunctions Open()
{
    CFunctions f;
    // Kept for the rest of the run: handles and their callbacks live until the very end.
    void* library = OpenSystemLibrary(kLibraryFile, "network library");
    if (!library)
        return f;
    bool all = true;
    all &= ResolveFunction(library, kLibraryFile, "curl_global_init", f.globalInit);
    all &= ResolveFunction(library, kLibraryFile, "curl_easy_init", f.easyInit);
    all &= ResolveFunction(library, kLibraryFile, "curl_easy_cleanup", f.easyCleanup);
    all &= ResolveFunction(library, kLibraryFile, "curl_easy_reset", f.easyReset);
    all &= ResolveFunction(library, kLibraryFile, "curl_easy_perform", f.easyPerform);
    all &= ResolveFunction(library, kLibraryFile, "curl_easy_setopt", f.easySetopt);
    all &= ResolveFunction(library, kLibraryFile, "curl_easy_getinfo", f.easyGetinfo);
    all &= ResolveFunction(library, kLibraryFile, "curl_easy_strerror", f.easyStrerror);
    all &= ResolveFunction(library, kLibraryFile, "curl_slist_append", f.slistAppend);
    all &= ResolveFunction(library, kLibraryFile, "curl_slist_free_all", f.slistFreeAll);
    all &= ResolveFunction(library, kLibraryFile, "curl_multi_init", f.multiInit);
    all &= ResolveFunction(library, kLibraryFile, "curl_multi_cleanup", f.multiCleanup);
    all &= ResolveFunction(library, kLibraryFile, "curl_multi_add_handle", f.multiAddHandle);
    all &= ResolveFunction(library, kLibraryFile, "curl_multi_remove_handle", f.multiRemoveHandle);
    all &= ResolveFunction(library, kLibraryFile, "curl_multi_perform", f.multiPerform);
    all &= ResolveFunction(library, kLibraryFile, "curl_multi_poll", f.multiPoll);
    all &= ResolveFunction(library, kLibraryFile, "curl_multi_wakeup", f.multiWakeup);
    all &= ResolveFunction(library, kLibraryFile, "curl_multi_info_read", f.multiInfoRead);
    f.loaded = all;
    return f;
}

const CFunctions& Library()
{
    static const CFunctions functions = Open();
    return functions;
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    const CFunctions& f = Library();
    return f.loaded ? f.globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void)
{
    const CFunctions& f = Library();
    return f.loaded ? f.easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* curl)
{
    if (const CFunctions& f = Library(); f.loaded)
        f.easyCleanup(curl);
}

void curl_easy_reset(CURL* curl)
{
    if (const CFunctions& f = Library(); f.loaded)
        f.easyReset(curl);
}

CURLcode curl_easy_perform(CURL* curl)
{
    const CFunctions& f = Library();
    return f.loaded ? f.easyPerform(curl) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    const CFunctions& f = Library();
    if (!f.loaded)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    const long value = va_arg(arguments, long);
    va_end(arguments);
    return f.easySetopt(curl, option, value);
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    const CFunctions& f = Library();
    if (!f.loaded)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void* const place = va_arg(arguments, void*);
    va_end(arguments);
    return f.easyGetinfo(curl, info, place);
}

const char* curl_easy_strerror(CURLcode code)
{
    const CFunctions& f = Library();
    return f.loaded ? f.easyStrerror(code) : "The network library (libcurl) cannot be loaded.";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    const CFunctions& f = Library();
    return f.loaded ? f.slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    if (const CFunctions& f = Library(); f.loaded)
        f.slistFreeAll(list);
}

CURLM* curl_multi_init(void)
{
    const CFunctions& f = Library();
    return f.loaded ? f.multiInit() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi)
{
    const CFunctions& f = Library();
    return f.loaded ? f.multiCleanup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl)
{
    const CFunctions& f = Library();
    return f.loaded ? f.multiAddHandle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl)
{
    const CFunctions& f = Library();
    return f.loaded ? f.multiRemoveHandle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running)
{
    const CFunctions& f = Library();
    return f.loaded ? f.multiPerform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned int count, int timeoutMs, int* ready)
{
    const CFunctions& f = Library();
    return f.loaded ? f.multiPoll(multi, extra, count, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi)
{
    const CFunctions& f = Library();
    return f.loaded ? f.multiWakeup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left)
{
    const CFunctions& f = Library();
    if (!f.loaded) {
        if (left)
            *left = 0;
        return nullptr;
    }
    return f.multiInfoRead(multi, left);
}

} // extern "C"
