// Where a module of the program (a library it loads when first needed) is found: the file an environment variable
// names, else the module's file beside the running program (a build tree holds modules beside its programs, an
// installation beside KvStreamer).
#pragma once

#include <string>

std::string ModuleFile(const char* variable, const char* fileName);
