// Numbers as the program's files hold them. Parsing follows the 32-bit C library rules the files were written
// for (unsigned long is 64 bits here, so the system functions would read other values); floats are always written
// and read in the C locale, whatever locale the user runs.
#pragma once

#include <cstdint>

#include <QtCore/QString>

// wcstoul base 10 on 32 bits: leading white space and a sign allowed, reading stops at the first non-digit, a
// negative number wraps around, a magnitude above 4294967295 gives 4294967295; no digits give 0.
std::uint32_t TextToUInt32(QStringView text);

// _wtoi: leading white space and a sign allowed, reading stops at the first non-digit, no digits give 0. There is no
// overflow check: the value wraps around on 32 bits.
std::int32_t TextToInt32(QStringView text);

// _wtof in the C locale: the longest leading part that reads as a decimal number ("1.5e3", "-.25", "inf"), 0 when
// there is none.
double TextToDouble(QStringView text);

// "%f": six decimals, "." as the decimal point.
QString DoubleToText(double value);
