#include "uiframework/encoder_combo_box.h"

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/encoders.h"
#include "core/settings/app_settings.h"
#include "recording/encoder_command.h"
#include "stations/station.h"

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
    int selected = 0;
    for (const auto& encoder : settings->GetEncoders()) {
        // A person knows the program ("lame"), not the name the settings keep ("lame.exe").
        addItem(recording::EncoderProgram(encoder->GetName()), encoder->GetName());
        if (selected == 0 && !stored.isEmpty() && encoder->GetName() == stored)
            selected = count() - 1;
    }
    setCurrentIndex(selected);
}

void CEncoderComboBox::GetSelectedEncoderName(QString& name) const
{
    const QVariant data = currentData();
    if (currentIndex() > 0 && data.isValid())
        name = data.toString();
}
