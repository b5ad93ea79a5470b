/*
 * Stores pictures for lookup by index in two vectors that grow together: m_images holds the drawn
 * pixmaps and m_undrawn the icons still waiting. Every add must extend both, or the indexes drift
 * apart.
 */
#include "uiframework/lists/list_image_list.h"

#include <utility>

CListImageList::CListImageList(QSize size)
    : m_size(size)
{
}

QPixmap CListImageList::Fit(const QPixmap& picture) const
{
    if (picture.isNull() || picture.size() == m_size)
        return picture;
    return picture.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int CListImageList::Add(const QPixmap& picture)
{
    if (picture.isNull())
        return -1;
    m_images.push_back(Fit(picture));
    m_undrawn.emplace_back();
    return int(m_images.size()) - 1;
}

int CListImageList::AddIcon(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    m_images.emplace_back();
    m_undrawn.push_back(icon);
    return int(m_images.size()) - 1;
}

QPixmap CListImageList::GetImage(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return QPixmap();
    const auto at = size_t(index);
    // Swapping in a null icon marks the image as drawn, so later calls return the kept pixmap.
    if (!m_undrawn[at].isNull())
        m_images[at] = Fit(std::exchange(m_undrawn[at], QIcon()).pixmap(m_size));
    return m_images[at];
}

bool CListImageList::Replace(int index, const QPixmap& picture)
{
    if (index < 0 || index >= GetImageCount() || picture.isNull())
        return false;
    m_images[size_t(index)] = Fit(picture);
    // Otherwise a waiting icon would be drawn over the new picture at the next GetImage.
    m_undrawn[size_t(index)] = QIcon();
    return true;
}
