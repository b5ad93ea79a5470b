// The headless layers' precompiled header plus the widget headers every window pulls in.
#pragma once
#include "cmake/pch.h"
#ifdef __cplusplus
#include <QtWidgets/QWidget>
#endif
