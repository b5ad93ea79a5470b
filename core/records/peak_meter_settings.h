// The look of a level meter: its colours while playing and recording, the background, the number of bars and
// whether it shows.
#pragma once

#include <cstdint>

#include "core/records/color_ref.h"
#include "core/xml/xml_settings_object.h"

class CPeakMeterSettings : public CXmlSettingsObject
{
public:
    // The background starts as the system's button colour.
    CPeakMeterSettings();

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    QColor GetColorNormal() const { return ColorRefToQColor(m_colorNormal); }
    QColor GetColorRecording() const { return ColorRefToQColor(m_colorRecording); }
    QColor GetColorBack() const { return ColorRefToQColor(m_colorBack); }
    void SetColorNormal(const QColor& color) { m_colorNormal = QColorToColorRef(color); }
    void SetColorRecording(const QColor& color) { m_colorRecording = QColorToColorRef(color); }
    void SetColorBack(const QColor& color) { m_colorBack = QColorToColorRef(color); }

    COLORREF m_colorNormal = MakeColorRef(155, 205, 255);
    COLORREF m_colorRecording = MakeColorRef(245, 95, 56);
    COLORREF m_colorBack = 0;
    std::uint32_t m_bars = 16;
    bool m_visible = true;
};
