// The headless layers' precompiled header plus the test frameworks every test source pulls in.
#pragma once
#include "cmake/pch.h"
#ifdef __cplusplus
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#endif
