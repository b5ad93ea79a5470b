// The choice of a recording's encoder: a "default" item (the station's or the program's usual encoder) followed by
// the encoders of the settings, in their order. Items carry the encoder's name, not the encoder, so a box that
// outlives a change of the settings never reaches a deleted encoder. UI thread only.
#pragma once

#include <QtWidgets/QComboBox>

class CAppSettings;
class CStation;

class CEncoderComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CEncoderComboBox(QWidget* parent = nullptr);

    // Fills the box from the settings' encoders (the program's settings when null) and selects the station's stored
    // encoder when it names one of them exactly; else the default item.
    void Fill(const CStation* station, CAppSettings* settings = nullptr);
    // The selected encoder's name into `name`; left unchanged when the default item or nothing is selected.
    void GetSelectedEncoderName(QString& name) const;
    // The picture of an encoder by its stored name: 274 LAME, 272 WMA, 298 Ogg Vorbis, 0 (none) for others.
    static int EncoderIconId(const QString& name);
};
