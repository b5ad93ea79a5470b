/*
 * Lists the encoders by program name and keeps each one's stored name as item data. Fill rebuilds
 * the box from scratch, so it can be called again after the settings change. The default item sits
 * at index 0 without data, and GetSelectedEncoderName relies on that position.
 */
#include "uiframework/encoder_combo_box.h"

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/encoders.h"
#include "core/settings/app_settings.h"
#include "recording/encoder_command.h"
#include "recording/recording_constants.h"
#include "stations/station.h"
#include "uiframework/resource_icons.h"

CEncoderComboBox::CEncoderComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void CEncoderComboBox::Fill(const CStation* station, CAppSettings* settings)
{
    if (!settings)
        settings = &streams::StreamSettings();
    clear();
    addItem(GetLangManager().GetString(QStringLiteral("L_MESS_REC_OUTPUT_DEFAULT")));
    const QString stored = station ? station->GetEncoderName() : QString();
    // Zero means both the default item and no match yet, so the first of two equal names wins. If
    // the third encoder matches, count() is 4 after its item is added and index 3 is selected.
    int selected = 0;
    for (const auto& encoder : settings->GetEncoders()) {
        // A person knows the program ("lame"), not the name the settings keep ("lame.exe").
        const int iconId = EncoderIconId(encoder->GetName());
        addItem(iconId ? LoadResourceIcon(iconId) : QIcon(), recording::EncoderProgram(encoder->GetName()),
                encoder->GetName());
        if (selected == 0 && !stored.isEmpty() && encoder->GetName() == stored)
            selected = count() - 1;
    }
    setCurrentIndex(selected);
}

int CEncoderComboBox::EncoderIconId(const QString& name)
{
    if (name == recording::kLameEncoderName)
        return 274;
    if (name == recording::kWmaEncoderName)
        return 272;
    if (name == recording::kOggEncoderName)
        return 298;
    return 0;
}

void CEncoderComboBox::GetSelectedEncoderName(QString& name) const
{
    // The index test covers both the default item (0) and an empty box (-1).
    const QVariant data = currentData();
    if (currentIndex() > 0 && data.isValid())
        name = data.toString();
}
