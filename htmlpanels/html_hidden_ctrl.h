// The pop-up catcher of the web-browser panel: an invisible browser that receives the pop-up windows the panel
// allows and turns a station's pop-up player page into a stream. Every navigation is cancelled. A pop-up whose
// address carries a title ("title=", the setting RokuTitle) is read for its stream ("stream_entry_0=", the
// setting RokuStreamEntry); any other network address is the stream itself. Either way the person is asked
// first, once per address, and only network addresses (http, https, mms, rtsp) are played.
#pragma once

#include <memory>

#include <QtCore/QString>

#include "uiframework/browser/html_ctrl.h"

// A text whose characters each hold one byte of UTF-8, decoded; a sequence that runs past the end ends the text,
// stray bytes are dropped.
QString DecodeUtf8Text(const QString& bytes);

class CHtmlHiddenCtrl : public CHtmlCtrl
{
    Q_OBJECT
public:
    static constexpr int kControlId = 1038;

    explicit CHtmlHiddenCtrl(QWidget* parent = nullptr);
    ~CHtmlHiddenCtrl() override;

    // The window, hidden, as a child of the program's main window; answers whether it exists.
    bool CreateHidden();

    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;

    QString GetLastUrl() const { return m_lastUrl; }
    QString GetStreamUrl() const { return m_streamUrl; }
    QString GetStationTitle() const { return m_title; }
    // Pages read for their stream so far (for tests: the read runs on a worker).
    int GetPageReads() const { return m_pageReads; }

private:
    void ReadStreamPage(const QString& url, const QString& title);

    QString m_lastUrl;
    QString m_streamUrl;
    QString m_title;
    int m_pageReads = 0;
};
