/*
 * Maps the toolbar's name to settings field 0 and its description to field 1; another index reads
 * as empty text and is ignored when setting.
 */
#include "core/records/user_toolbar.h"

QString CUserToolbar::GetFieldName(int index) const
{
    switch (index) {
    case 0: return QStringLiteral("Name");
    case 1: return QStringLiteral("Description");
    default: return {};
    }
}

QString CUserToolbar::GetFieldText(int index) const
{
    switch (index) {
    case 0: return m_name;
    case 1: return m_description;
    default: return {};
    }
}

void CUserToolbar::SetFieldText(int index, const QString& text)
{
    if (index == 0)
        m_name = text;
    else if (index == 1)
        m_description = text;
}
