// The HTTP client with its status texts in the current language. A text whose key the language file lacks keeps
// the client's English one, so a status line is never blank.
#pragma once

#include "core/net/inet.h"

class CINetKv : public CINet
{
public:
    CINetKv();
};
