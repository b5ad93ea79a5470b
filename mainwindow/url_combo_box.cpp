/*
 * Sorts addresses into kinds by their text and gives each history entry the picture index of its
 * kind. Entries added through this class pass the AddToHistory override, where KindOf picks one of
 * the indices that InitControl has loaded.
 */
#include "mainwindow/url_combo_box.h"

#include <QtCore/QFileInfo>

#include "uiframework/lists/ui_combo_box_data.h"

CURLComboBox::CURLComboBox(QWidget* parent)
    : CUIODComboBox(parent)
{
    SetProfileSection(QString::fromLatin1(kHistoryName));
    SetNotifyParentOnEnter(true);
}

bool CURLComboBox::LooksLikeWebPage(const QString& text)
{
    for (const char* marker : {"www.", ".php", ".html", ".htm", ".aspx"})
        if (text.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

// The order decides mixed cases: "list.m3u.php" is a web site, not a playlist. The folder test
// comes last because it is the one that asks the file system.
CURLComboBox::EKind CURLComboBox::KindOf(const QString& text)
{
    if (LooksLikeWebPage(text))
        return EKind::WebSite;
    if (text.contains(QLatin1String(".m3u"), Qt::CaseInsensitive))
        return EKind::Playlist;
    if (text.contains(QLatin1String(".wpl"), Qt::CaseInsensitive) && !text.contains(QLatin1String("://")))
        return EKind::Playlist;
    // A folder is any directory here: there are no attribute bits beside it to compare.
    if (!text.isEmpty() && !text.contains(QLatin1String("://")) && QFileInfo(text).isDir())
        return EKind::Folder;
    return EKind::Default;
}

void CURLComboBox::InitControl()
{
    // Filled before the base class initialises, so that an entry added from there on gets its
    // picture instead of -1.
    m_images[int(EKind::Default)] = AddIconResource(kIconDefault);
    m_images[int(EKind::WebSite)] = AddIconResource(kIconWebSite);
    m_images[int(EKind::Playlist)] = AddIconResource(kIconPlaylist);
    m_images[int(EKind::Folder)] = AddIconResource(kIconFolder);
    CUIODComboBox::InitControl();
}

int CURLComboBox::ImageOf(const QString& text) const
{
    return m_images[int(KindOf(text))];
}

int CURLComboBox::GetItemImage(int index) const
{
    const CUIComboBoxData* record = GetItemRecord(index);
    // The index stored when the entry was added; it is not worked out again from the text.
    return record ? record->m_image : -1;
}

void CURLComboBox::AddToHistory(const QString& text, int, bool select)
{
    CUIODComboBox::AddToHistory(text, ImageOf(text), select);
}

void CURLComboBox::AddAddress(const QString& text)
{
    if (text.isEmpty())
        return;
    // The 0 has no effect, since the override ignores its picture argument.
    AddToHistory(text, 0, false);
    SaveHistory(kHistoryCount);
}

void CURLComboBox::Reset()
{
    ReloadHistory(kHistoryCount);
}
