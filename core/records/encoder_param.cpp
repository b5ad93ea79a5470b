/*
 * Gives the parameter set its single field at index 0; other indexes read as empty and ignore
 * writes.
 */
#include "core/records/encoder_param.h"

QString CEncoderParam::GetFieldName(int index) const
{
    return index == 0 ? QStringLiteral("Parameter") : QString();
}

QString CEncoderParam::GetFieldText(int index) const
{
    return index == 0 ? m_parameter : QString();
}

void CEncoderParam::SetFieldText(int index, const QString& text)
{
    if (index == 0)
        m_parameter = text;
}
