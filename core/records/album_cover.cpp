/*
 * Maps an album-cover preset onto four numbered text fields, so that it can be read and written by
 * index through the base class interface. The texts go straight to the members that the preset
 * setters fill, and each setter overwrites all four.
 */
#include "core/records/album_cover.h"

#include "core/text/number_text.h"

namespace {

// The position here is the field index, so the order must match the cases in GetFieldText and
// SetFieldText.
const char16_t* const kFieldNames[] = {u"SizeType", u"SizeName", u"Width", u"Height"};

} // namespace

int CAlbumCover::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CAlbumCover::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CAlbumCover::GetFieldText(int index) const
{
    switch (index) {
    case 0: return QString::number(m_sizeType);
    case 1: return m_sizeName;
    case 2: return QString::number(m_width);
    case 3: return QString::number(m_height);
    default: return {};
    }
}

void CAlbumCover::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_sizeType = TextToInt32(text); break;
    case 1: m_sizeName = text; break;
    case 2: m_width = TextToInt32(text); break;
    case 3: m_height = TextToInt32(text); break;
    default: break;
    }
}

QString CAlbumCover::GetElementName() const
{
    return QStringLiteral("AlbumCover");
}

// Afterwards fields 0 to 3 read "1", "Small", "96" and "96".
void CAlbumCover::SetSmall()
{
    m_sizeType = kAlbumCoverSmall;
    m_sizeName = QStringLiteral("Small");
    m_width = 96;
    m_height = 96;
}

void CAlbumCover::SetMedium()
{
    m_sizeType = kAlbumCoverMedium;
    m_sizeName = QStringLiteral("Medium");
    m_width = 160;
    m_height = 160;
}

void CAlbumCover::SetLarge()
{
    m_sizeType = kAlbumCoverLarge;
    m_sizeName = QStringLiteral("Large");
    m_width = 160;
    m_height = 160;
}
