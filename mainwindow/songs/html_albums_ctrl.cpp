/*
 * Tells cover clicks from ordinary navigation: a cover link becomes an index for the owner, and
 * every other address goes on to CHtmlCtrl.
 */
#include "mainwindow/songs/html_albums_ctrl.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

CHtmlAlbumsCtrl::CHtmlAlbumsCtrl(QWidget* parent)
    : CHtmlCtrl(parent)
{
}

void CHtmlAlbumsCtrl::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    const QString scheme = QString::fromUtf16(kLinkScheme);
    if (!url.startsWith(scheme, Qt::CaseInsensitive)) {
        CHtmlCtrl::OnBeforeNavigate2(url, targetFrame, cancel);
        return;
    }
    cancel = true;
    // "wexla:3" gives 3; text that is not a number leaves the earlier choice in place and calls
    // nobody.
    bool number = false;
    const int index = url.mid(scheme.size()).toInt(&number);
    if (!number)
        return;
    m_chosenIndex = index;
    // The owner may close and destroy this control, so the call waits until the navigation handler
    // has returned.
    QTimer::singleShot(0, this, [alive = QPointer<CHtmlAlbumsCtrl>(this)] {
        if (alive && alive->m_onChosen)
            alive->m_onChosen();
    });
}
