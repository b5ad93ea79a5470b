// The windows' precompiled header plus the test frameworks and the widgets the window tests drive.
#pragma once
#include "cmake/pch_ui.h"
#ifdef __cplusplus
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>
#endif
