#include "uiframework/lists/list_image_list.h"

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
    return int(m_images.size()) - 1;
}

int CListImageList::AddIcon(const QIcon& icon)
{
    return icon.isNull() ? -1 : Add(icon.pixmap(m_size));
}

QPixmap CListImageList::GetImage(int index) const
{
    return index >= 0 && index < GetImageCount() ? m_images[size_t(index)] : QPixmap();
}

bool CListImageList::Replace(int index, const QPixmap& picture)
{
    if (index < 0 || index >= GetImageCount() || picture.isNull())
        return false;
    m_images[size_t(index)] = Fit(picture);
    return true;
}
