/*
 * Keeps one web site in two stored forms: numbered XML fields, reached by index through the
 * GetField and SetField methods, and a single text line made by ToLine and parsed by FromLine. The
 * line carries no enabled flag, so that value is kept only by the XML form. LoadFavIcon works from
 * the icon name that either form filled in, so it has to run after reading.
 */
#include "core/records/network.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>

#include "core/text/number_text.h"

namespace {

// A name's position here is the index used in GetFieldText and SetFieldText, so the three must
// change together.
const char16_t* const kFieldNames[] = {u"Name", u"URL", u"FavIcon", u"Enabled"};

constexpr QChar kLineSeparator = u'|';

} // namespace

CNetwork::CNetwork(const QString& name, const QString& url, std::uint32_t enabled)
    : m_name(name)
    , m_url(url)
    , m_enabled(enabled)
{
}

int CNetwork::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CNetwork::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CNetwork::GetFieldText(int index) const
{
    switch (index) {
    case 0: return m_name;
    case 1: return m_url;
    case 2: return m_favIcon;
    case 3: return QString::number(m_enabled);
    default: return {};
    }
}

void CNetwork::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_name = text; break;
    case 1: m_url = text; break;
    case 2: m_favIcon = text; break;
    // The number is parsed as signed and then converted, so -1 becomes 4294967295.
    case 3: m_enabled = static_cast<std::uint32_t>(TextToInt32(text)); break;
    default: break;
    }
}

QString CNetwork::GetElementName() const
{
    return QStringLiteral("NetworkWebsite");
}

QString CNetwork::ToLine(bool newline) const
{
    QString line = m_name + kLineSeparator + m_url + kLineSeparator + m_favIcon;
    if (newline)
        line += u'\n';
    return line;
}

void CNetwork::FromLine(const QString& line)
{
    if (!line.contains(kLineSeparator))
        return;
    // The pieces are taken by position, as ToLine writes them: a site without URL ("Name||icon.ico") keeps its
    // icon in the icon field. Anything after a third separator is ignored.
    const QStringList pieces = line.split(kLineSeparator);
    // value() answers an empty string for a piece that is not there: "Name|URL" also clears the
    // icon name.
    m_name = pieces.value(0);
    m_url = pieces.value(1);
    m_favIcon = pieces.value(2);
}

bool CNetwork::LoadFavIcon(const QString& faviconFolder)
{
    // The old icon goes first, so a failed load leaves the site without one.
    m_icon = QIcon();
    // Backslashes become slashes because QFileInfo splits on them only on Windows: "icons\a.ico"
    // gives "a.ico" on every platform.
    const QString name = QFileInfo(QString(m_favIcon).replace(u'\\', u'/')).fileName();
    if (name.isEmpty() || name == QStringLiteral("..") || name == QStringLiteral("."))
        return false;
    // The two are joined without a separator, so the folder must end with one.
    const QString path = faviconFolder + name;
    // addFile reports no failure, so the picture is probed here first.
    if (!QImageReader(path).canRead())
        return false;
    m_icon.addFile(path, QSize(16, 16));
    return true;
}
