/*
 * Picks a module's path from the environment, else from the running executable's folder, else the
 * bare file name.
 */
#include "platform/modules/module_file.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

std::string ModuleFile(const char* variable, const char* fileName)
{
    if (const char* named = std::getenv(variable); named && *named)
        return named;
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return fileName;
    std::string path(exe, static_cast<std::size_t>(length));
    // "/opt/app/bin/run" becomes "/opt/app/bin/", the slash kept for the join.
    path.erase(path.rfind('/') + 1);
    return path + fileName;
}
