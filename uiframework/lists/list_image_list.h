// An image list of the list control: pictures of one size addressed by index, in the order they were added.
// Pictures of another size are scaled to it when added. An icon is drawn at the list's size only when its image is
// first asked for: a list gets many icons at its start and shows few of them.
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
    mutable std::vector<QPixmap> m_images;
    // Per index, the icon not drawn yet (null once drawn, or for an image added as a picture).
    mutable std::vector<QIcon> m_undrawn;
};
