#include "core/settings/profile.h"

void CProfile::SetFromFileName(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    m_name.clear();
    m_fileName.clear();
    const QString prefix = QString::fromUtf16(kProfileFilePrefix);
    const qsizetype at = fileName.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    const qsizetype start = at + prefix.size();
    const qsizetype dot = fileName.indexOf(u'.', start);
    m_name = dot < 0 ? fileName.mid(start) : fileName.mid(start, dot - start);
    m_fileName = fileName;
}
