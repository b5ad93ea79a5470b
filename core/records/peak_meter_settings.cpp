/*
 * Maps the look of a level meter to numbered settings fields, with the colours held as COLORREF
 * values and stored as decimal numbers. The constructor picks only the background, because that
 * colour depends on the running application; the other defaults are fixed in the class.
 */
#include "core/records/peak_meter_settings.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include "core/text/number_text.h"

namespace {

// The order fixes the field indexes used in both switches below.
const char16_t* const kFieldNames[] = {u"ColorNormal", u"ColorRecording", u"ColorBack", u"Bars", u"Visible"};

// The button face of the classic Windows scheme, for runs without a GUI.
constexpr COLORREF kDefaultButtonFace = MakeColorRef(240, 240, 240);

} // namespace

// The palette needs a QGuiApplication. With no application, or only a console one, the cast gives
// null and the fixed colour is used. The palette is read once, so a later theme change does not
// alter this object.
CPeakMeterSettings::CPeakMeterSettings()
    : m_colorBack(qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                      ? QColorToColorRef(QGuiApplication::palette().color(QPalette::Button))
                      : kDefaultButtonFace)
{
}

int CPeakMeterSettings::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CPeakMeterSettings::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CPeakMeterSettings::GetFieldText(int index) const
{
    switch (index) {
    // Red is in the lowest byte: the default (155, 205, 255) is written as 155 + 205 * 256 + 255 *
    // 65536 = 16764315.
    case 0: return QString::number(m_colorNormal);
    case 1: return QString::number(m_colorRecording);
    case 2: return QString::number(m_colorBack);
    case 3: return QString::number(m_bars);
    case 4: return XmlBoolText(m_visible);
    default: return {};
    }
}

void CPeakMeterSettings::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_colorNormal = TextToUInt32(text); break;
    case 1: m_colorRecording = TextToUInt32(text); break;
    case 2: m_colorBack = TextToUInt32(text); break;
    case 3: m_bars = TextToUInt32(text); break;
    case 4: m_visible = XmlBoolFromText(text); break;
    default: break;
    }
}

QString CPeakMeterSettings::GetElementName() const
{
    return QStringLiteral("PeakMeterSettings");
}
