#include "htmlpanels/html_hidden_ctrl.h"

#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

#include "audio/playlist_text.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "stations/station.h"

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

CMainDlg* MainPanel()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetMainDlg() : nullptr;
}

QString Marker(ESetting key, const char* fallback)
{
    const QString value = streams::StreamSettings().GetText(key);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// The question of the pop-up: L_MESS_CONNECT with the station's title (or the address).
bool AskToConnect(const QString& what)
{
    QString question = Text("L_MESS_CONNECT");
    question =
        question.contains(QLatin1String("%s")) ? question.replace(QLatin1String("%s"), what) : question + u' ' + what;
    return AskUser(QString(), question, EQuestionButtons::YesNoCancel) == kAnswerYes;
}

} // namespace

QString DecodeUtf8Text(const QString& bytes)
{
    // Each character holds one byte; the decoder of the text library gives characters outside the 16-bit range
    // their surrogate pairs, which a hand-made decoder cut to their last bits.
    QByteArray raw;
    raw.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const ushort c = bytes[i].unicode();
        int length = 1;
        if (c >= 0xC0 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3;
        else if (c >= 0xF0 && c <= 0xF7)
            length = 4;
        else if (c >= 0xF8 && c <= 0xFB)
            length = 5;
        else if (c >= 0xFC && c <= 0xFD)
            length = 6;
        if (length > 1 && i + length > bytes.size())
            break;
        if (length == 1 && c >= 0x7F)
            continue; // a stray byte
        for (int k = 0; k < length; ++k)
            raw.append(char(bytes[i + k].unicode() & 0xFF));
        i += length - 1;
    }
    return QString::fromUtf8(raw);
}

CHtmlHiddenCtrl::CHtmlHiddenCtrl(QWidget* parent)
    : CHtmlCtrl(parent)
{
    ShowAddressBar(false);
}

CHtmlHiddenCtrl::~CHtmlHiddenCtrl() = default;

bool CHtmlHiddenCtrl::CreateHidden()
{
    if (!IsCreated()) {
        CKvStreamerApp* app = GetKvStreamerApp();
        QWidget* frame = app ? app->GetMainFrame() : nullptr;
        if (!frame || !Create(frame, QRect(), kControlId))
            return false;
    }
    hide();
    return IsCreated();
}

void CHtmlHiddenCtrl::OnBeforeNavigate2(const QString& shown, const QString&, bool& cancel)
{
    cancel = true;
    // The view hands the address over readable; the title's bytes and the page's address need it as sent.
    const QString url = shown.isEmpty() ? shown : QUrl(shown).toString(QUrl::FullyEncoded);
    if (url.isEmpty() || url == m_lastUrl || url.startsWith(QLatin1String("about:"), Qt::CaseInsensitive))
        return;
    m_lastUrl = url;
    const QString titleMarker = Marker(kSettingRokuTitle, "title=");
    const qsizetype at = url.indexOf(titleMarker, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // The escapes carry the title's UTF-8 bytes; the station library's decoder reads them as UTF-8 already.
        const QString title = stations::DecodePercentEscapes(url.mid(at + titleMarker.size()));
        if (!IsNetworkAddress(url) || !AskToConnect(title)) {
            m_lastUrl.clear(); // the same pop-up may ask again
            return;
        }
        ReadStreamPage(url, title);
        return;
    }
    // Any other pop-up is the stream itself: played only when the person says so, and only from the network.
    if (!IsNetworkAddress(url))
        return;
    if (!AskToConnect(url)) {
        m_lastUrl.clear();
        return;
    }
    m_streamUrl = url;
    if (CMainDlg* panel = MainPanel())
        win::PostMessage(panel->GetSafeHwnd(), PanelMsg::UM_CONNECT_URL, 0, 0, url);
}

void CHtmlHiddenCtrl::ReadStreamPage(const QString& url, const QString& title)
{
    SetMainStatusText(Text("L_MESS_DOWNLOADING"), 1);
    const QString streamMarker = Marker(kSettingRokuStreamEntry, "stream_entry_0=");
    QPointer<CHtmlHiddenCtrl> self(this);
    QThreadPool::globalInstance()->start([url, title, streamMarker, self] {
        CINet client;
        const bool read = client.GetPage(url);
        const QString page = read ? client.GetPageText() : QString();
        QMetaObject::invokeMethod(qApp, [read, page, title, streamMarker, self] {
            if (self)
                ++self->m_pageReads;
            if (!read)
                return; // a failed read ends the step silently
            QString stream;
            const qsizetype at = page.indexOf(streamMarker);
            if (at >= 0) {
                const qsizetype begin = at + streamMarker.size() + 1;
                const qsizetype quote = page.indexOf(u'"', begin);
                stream = quote < 0 ? page.mid(begin) : page.mid(begin, quote - begin);
            }
            if (self) {
                self->m_streamUrl = stream;
                self->m_title = title;
            }
            CMainDlg* panel = MainPanel();
            if (!stream.isEmpty() && panel && panel->FindStreamByURL(stream)) {
                ShowUserMessageBox(QString(), title + u' ' + Text("L_TITLE_CURRENTLY_PLAYING"),
                                   EMessageBoxIcon::Information);
                return;
            }
            if (stream.isEmpty() || !IsNetworkAddress(stream)) {
                ShowUserMessageBox(QString(), Text("L_MESS_INVALID_STATION"), EMessageBoxIcon::Warning);
                return;
            }
            if (panel)
                win::PostMessage(panel->GetSafeHwnd(), PanelMsg::UM_CONNECT_URL_PAGE, 0, 0,
                                 PanelMsg::CConnectUrlPage{stream, title, QString()});
        });
    });
}
