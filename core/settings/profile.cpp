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
    // Up to the final ".xml" only: a profile may have a dot in its name ("my.work").
    const QString extension = QStringLiteral(".xml");
    const bool hasExtension =
        fileName.endsWith(extension, Qt::CaseInsensitive) && fileName.size() - extension.size() >= start;
    m_name = hasExtension ? fileName.mid(start, fileName.size() - extension.size() - start) : fileName.mid(start);
    m_fileName = fileName;
}
