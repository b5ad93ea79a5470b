// Every address the desktop is asked to open while the catcher lives, instead of opening it.
#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace paneltest {

class COpenCatcher : public QObject
{
    Q_OBJECT
public:
    COpenCatcher()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~COpenCatcher() override
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> m_opened;

public slots:
    void Open(const QUrl& url) { m_opened << url; }

private:
    static constexpr const char* kSchemes[] = {"http", "https", "file", "javascript"};
};

} // namespace paneltest
