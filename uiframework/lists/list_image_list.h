// An image list of the list control: pictures of one size addressed by index, in the order they were added.
// Pictures of another size are scaled to it when added.
#pragma once

#include <vector>

#include <QtCore/QSize>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

class CListImageList
{
public:
    explicit CListImageList(QSize size);

    QSize GetImageSize() const { return m_size; }
    int GetImageCount() const { return int(m_images.size()); }
    // The new image's index; -1 for a null picture.
    int Add(const QPixmap& picture);
    int AddIcon(const QIcon& icon);
    // Null for an index outside the list.
    QPixmap GetImage(int index) const;
    // Puts `picture` at `index`; false outside the list.
    bool Replace(int index, const QPixmap& picture);

private:
    QPixmap Fit(const QPixmap& picture) const;

    QSize m_size;
    std::vector<QPixmap> m_images;
};
