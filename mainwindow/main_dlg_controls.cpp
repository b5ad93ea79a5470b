// The main panel's transport buttons and time labels. Each button sends its command to the panel as the menus and
// tool bars do, so a click and a menu command take the same way; what the buttons and labels show is taken from
// what the panel shows of the current stream whenever that changes (ShowPanelControls).
#include <algorithm>

#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>

#include "audio/lastfm_stream.h"
#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/panel/panel_layout.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/controls/ox_static.h"
#include "uiframework/widget_ids.h"

using streams::StreamText;

namespace {

// The pictures of the buttons (program icons), and the desktop's own media pictures where an icon is missing.
constexpr int kRecordIcon = 318;
constexpr int kPauseIcon = 312;
constexpr int kSkipIcon = 304;
constexpr int kSkipToIcon = 307;
constexpr int kMuteIcon = 156;
constexpr int kMutedIcon = 157;
// The labels' text colour: blue.
constexpr QRgb kLabelColor = 0x0000FF;

struct CButtonSpec
{
    int command;
    int icon;
    QStyle::StandardPixmap fallback;
    const char* tipKey;
};

constexpr CButtonSpec kButtons[] = {
    {PanelMsg::ID_PLAY, 0, QStyle::SP_MediaPlay, "ID_STATION_PLAY"},
    {PanelMsg::ID_STOP, 0, QStyle::SP_MediaStop, "ID_STATION_STOP"},
    {PanelMsg::ID_RECORD, kRecordIcon, QStyle::SP_DialogYesButton, "L_TT_RECORD"},
    {PanelMsg::ID_PAUSE, kPauseIcon, QStyle::SP_MediaPause, "L_TT_PAUSE_PLAYING"},
    {PanelMsg::ID_SKIP, kSkipIcon, QStyle::SP_MediaSkipForward, "L_TITLE_SKIP"},
    {PanelMsg::ID_SKIP_TO, kSkipToIcon, QStyle::SP_MediaSeekForward, "L_TITLE_SKIP_GOTO"},
    {PanelMsg::ID_MUTE, kMuteIcon, QStyle::SP_MediaVolume, "L_MESS_MUTE_SOUND"},
};

// The desktop has no record picture of its own: a red dot.
QIcon RecordDot()
{
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD0, 0x20, 0x20));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return QIcon(dot);
}

void SetButtonPicture(CAppFlatButton& button, int icon, int outIcon, QStyle::StandardPixmap fallback)
{
    if (icon != 0 && button.SetIconIds(icon, outIcon) == btn::BTNST_OK)
        return;
    button.SetIcons(icon == kRecordIcon ? RecordDot() : QApplication::style()->standardIcon(fallback));
}

} // namespace

void CMainDlg::CreateTransportButtons()
{
    for (const CButtonSpec& spec : kButtons) {
        auto* button = new CAppFlatButton(this);
        SetControlId(button, spec.command);
        SetButtonPicture(*button, spec.icon, spec.command == PanelMsg::ID_MUTE ? kMutedIcon : 0, spec.fallback);
        const int command = spec.command;
        // The skip-to button's click opens its menu, and the menu sends the command picked.
        if (command != PanelMsg::ID_SKIP_TO) {
            connect(button, &QPushButton::clicked, this,
                    [this, command] { win::SendMessage(GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(command), 0); });
        }
        switch (command) {
        case PanelMsg::ID_PLAY: m_playButton = button; break;
        case PanelMsg::ID_STOP: m_stopButton = button; break;
        case PanelMsg::ID_RECORD: m_recordButton = button; break;
        case PanelMsg::ID_PAUSE: m_pauseButton = button; break;
        case PanelMsg::ID_SKIP: m_skipButton = button; break;
        case PanelMsg::ID_SKIP_TO: m_skipToButton = button; break;
        default: m_muteButton = button; break;
        }
    }
    m_skipToButton->AttachMenu(MakeTrackMenu(), GetSafeHwnd());
    // The record and mute buttons show their state as a pressed face.
    m_recordButton->SetCheckBox(true);
    m_muteButton->SetCheckBox(true);
    m_pauseButton->hide();
    m_skipButton->hide();
    m_skipToButton->hide();
    m_recordButton->hide();

    const auto makeLabel = [this](int id) {
        auto* label = new COXStatic(this);
        SetControlId(label, id);
        // One line each: a second line falls below the panel's edge.
        label->setWordWrap(false);
        return label;
    };
    m_playedLabel = makeLabel(PanelMsg::IDC_PLAYED_LABEL);
    m_recordedLabel = makeLabel(PanelMsg::IDC_RECORDED_LABEL);
    for (COXStatic* value : {m_playedLabel, m_recordedLabel})
        value->SetTextColor(QColor::fromRgb(kLabelColor));
    m_playedCaption = makeLabel(PanelMsg::IDC_PLAYED_CAPTION);
    m_recordedCaption = makeLabel(PanelMsg::IDC_RECORDED_CAPTION);
}

void CMainDlg::PlaceTransportControls(bool anchor)
{
    using namespace panellayout;
    int left = kFirstButton.left();
    for (const CButtonSpec& spec : kButtons) {
        CAppFlatButton* button = GetPanelButton(spec.command);
        if (anchor) {
            AnchorControl(button, ANCHOR_BOTTOM_LEFT);
            continue;
        }
        button->setGeometry(QRect(QPoint(left, kFirstButton.top()), kFirstButton.size()));
        left += kButtonStep;
    }
    if (anchor) {
        for (QWidget* label : {m_playedCaption, m_playedLabel, m_recordedCaption})
            AnchorControl(label, ANCHOR_BOTTOM_LEFT);
        // The recorded time and size take the room up to the position slider, more in a wider window.
        AnchorControl(m_recordedLabel, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
        return;
    }
    // Each caption as wide as its text in the language of the moment, each value after its caption.
    const QFontMetrics metrics(m_playedCaption->font());
    const auto widthOf = [&metrics](const QString& text, int least) {
        return std::max(least, metrics.horizontalAdvance(text) + kLabelSpace);
    };
    QRect place = kPlayedCaption;
    place.setWidth(widthOf(StreamText(QStringLiteral("IDC_LABEL_TIME")), kPlayedCaption.width()));
    m_playedCaption->setGeometry(place);
    place = QRect(place.right() + kLabelSpace, kPlayedLabel.top(),
                  widthOf(FormatPlayedLabel(0, 1), kPlayedLabel.width()), kPlayedLabel.height());
    m_playedLabel->setGeometry(place);
    place = QRect(place.right() + kLabelSpace, kRecordedCaption.top(),
                  widthOf(StreamText(QStringLiteral("IDC_LABEL_BUFFER")), kRecordedCaption.width()),
                  kRecordedCaption.height());
    m_recordedCaption->setGeometry(place);
    const int valueLeft = place.right() + kLabelSpace;
    m_recordedLabel->setGeometry(valueLeft, kRecordedLabel.top(),
                                 std::max(kLeastRecordedWidth, kPositionSlider.left() - kLabelSpace - valueLeft),
                                 kRecordedLabel.height());
}

void CMainDlg::ApplyLanguage()
{
    if (!m_playButton)
        return;
    for (const CButtonSpec& spec : kButtons)
        GetPanelButton(spec.command)->SetTooltipText(StreamText(QString::fromLatin1(spec.tipKey)));
    m_recordedCaption->setText(StreamText(QStringLiteral("IDC_LABEL_BUFFER")));
    m_playedCaption->setText(StreamText(QStringLiteral("IDC_LABEL_TIME")));
    // The record button says what it does; a paused file's button offers to resume.
    const QString action = Settings().GetRecordButtonActionText();
    if (!action.isEmpty())
        m_recordButton->SetTooltipText(action);
    const bool paused = m_currentStream && m_currentStream->IsPausedNow();
    m_nowPlaying.m_pauseTip =
        StreamText(paused ? QStringLiteral("L_TT_RESUME_PLAYING") : QStringLiteral("L_TT_PAUSE_PLAYING"));
    m_pauseButton->SetTooltipText(m_nowPlaying.m_pauseTip);
    if (m_currentStream)
        SetInfoField(CNowPlaying::kFieldInfo, m_currentStream->GetStatusText());
    // The HTML pages carry their texts in the page itself: they are written again in the new language.
    RefreshHtmlViews();
}

CAppFlatButton* CMainDlg::GetPanelButton(int command) const
{
    switch (command) {
    case PanelMsg::ID_PLAY: return m_playButton;
    case PanelMsg::ID_STOP: return m_stopButton;
    case PanelMsg::ID_RECORD: return m_recordButton;
    case PanelMsg::ID_PAUSE: return m_pauseButton;
    case PanelMsg::ID_SKIP: return m_skipButton;
    case PanelMsg::ID_SKIP_TO: return m_skipToButton;
    case PanelMsg::ID_MUTE: return m_muteButton;
    default: return nullptr;
    }
}

void CMainDlg::ShowPanelControls()
{
    if (!m_playedLabel || m_destroyed)
        return;
    m_playedLabel->setText(m_playedText);
    m_recordedLabel->setText(m_recordedText);
    m_pauseButton->setVisible(m_nowPlaying.m_pauseShown);
    if (!m_nowPlaying.m_pauseTip.isEmpty())
        m_pauseButton->SetTooltipText(m_nowPlaying.m_pauseTip);
    m_skipButton->setVisible(m_nowPlaying.m_skipShown);
    // Only a Last.fm stream knows its coming tracks; a local file skips to the next entry alone.
    m_skipToButton->setVisible(m_nowPlaying.m_skipShown && IsLastFmStream(m_currentStream));
    // A local file is never recorded: its record button would do nothing.
    const bool local = dynamic_cast<const CLocalStream*>(m_currentStream) != nullptr;
    m_recordButton->setVisible(Settings().IsShowRecordingButton() && !local);
    m_recordButton->SetCheckState(m_nowPlaying.m_recordingShown ? 1 : 0);
    m_muteButton->SetCheckState(m_muted ? 1 : 0);
    m_positionSlider->setVisible(m_nowPlaying.m_positionSliderShown);
}

// ---- The track menu (246) of the skip-to button. ----

std::unique_ptr<QMenu> CMainDlg::MakeTrackMenu()
{
    auto menu = std::make_unique<QMenu>();
    SetControlId(menu.get(), PanelMsg::IDR_TRACK_MENU);
    QAction* none = menu->addAction(StreamText(QStringLiteral("L_MESS_NO_SONGS_FOUND")));
    SetActionCommandId(none, lastfmui::ID_LASTFM_NO_TRACKS);
    QMenu* shown = menu.get();
    connect(shown, &QMenu::aboutToShow, this, [this, shown] { OnInitTrackMenu(*shown); });
    return menu;
}

void CMainDlg::OnInitTrackMenu(QMenu& menu)
{
    const QList<QAction*> actions = menu.actions();
    if (actions.isEmpty() || !FindLastFmStream())
        return;
    // Only the track menu itself is refilled: its first entry is the "no songs" entry or a track.
    const int first = int(GetActionCommandId(actions.constFirst()));
    const bool trackMenu = first == lastfmui::ID_LASTFM_NO_TRACKS ||
        (first >= PanelMsg::ID_LASTFM_TRACK_FIRST && first <= PanelMsg::ID_LASTFM_TRACK_LAST);
    if (!trackMenu)
        return;
    menu.clear();
    // LastFmTrackMenu answers the "no songs" entry when no track is coming.
    for (const CLastFmMenuEntry& entry : LastFmTrackMenu()) {
        // A track's "&" is its own text, not a mnemonic.
        QAction* action = menu.addAction(QString(entry.text).replace(u'&', QStringLiteral("&&")));
        SetActionCommandId(action, win::UINT(entry.command));
    }
}
