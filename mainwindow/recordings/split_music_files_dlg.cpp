/*
 * Plays one recorded MP3 and collects start and end marks for the songs in its list, then hands
 * the marked entries to the cutter. Buttons, the split menu and WM_COMMAND messages meet in
 * OnCommand, which calls the method that does the work. OpenFile must succeed first, because Play
 * and the cutting methods work on the file held by m_cutter. A mark runs from SetMark through
 * SetMarkAt and FindFrameAt into the selected row's entry, where SplitAsMp3, SaveCue and CanClose
 * read it. m_stream exists only between Play and Stop, and m_dragging keeps the timer off the
 * slider while the person moves it.
 */
#include "mainwindow/recordings/split_music_files_dlg.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "audio/local_stream.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/text/song_display_text.h"
#include "media/song.h"
#include "platform/audio/played_position.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "mainwindow/recordings/split_files_list_ctrl.h"
#include "recording/split_file.h"
#include "uiframework/controls/custom_draw_slider_ctrl.h"
#include "uiframework/controls/folder_dlg.h"
#include "uiframework/widget_ids.h"

namespace {

QString Text(const QString& key)
{
    return GetLangManager().GetString(key);
}

} // namespace

CSplitMusicFilesDlg::CSplitMusicFilesDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_list(new CSplitFilesListCtrl(this))
    , m_info(new QLabel(this))
    , m_length(new QLabel(this))
    , m_position(new QLabel(this))
    , m_slider(new CCustomDrawSliderCtrl(Qt::Horizontal, this))
    , m_play(new QPushButton(this))
    , m_stop(new QPushButton(this))
    , m_setStart(new QPushButton(this))
    , m_setEnd(new QPushButton(this))
    , m_open(new QPushButton(this))
    , m_addNew(new QPushButton(this))
    , m_split(new QPushButton(this))
    , m_close(new QPushButton(this))
{
    SetControlId(m_info, IDC_LABEL_INFO);
    SetControlId(m_length, IDC_LABEL_LENGTH);
    SetControlId(m_position, IDC_LABEL_POSITION);
    SetControlId(m_slider, IDC_POSITION_SLIDER);
    SetControlId(m_play, IDC_BUTT_PLAY);
    SetControlId(m_stop, IDC_BUTT_STOP);
    SetControlId(m_setStart, IDC_BUTT_EDIT_SET_START);
    SetControlId(m_setEnd, IDC_BUTT_EDIT_SET_END);
    SetControlId(m_open, IDC_BUTT_EDIT_OPEN_FILE);
    SetControlId(m_addNew, IDC_BUTT_EDIT_ADD_NEW);
    SetControlId(m_split, IDC_BUTT_EDIT_SPLIT);
    SetControlId(m_close, kOkId);
    // The split button opens this menu instead of acting by itself, so it has no clicked
    // connection like the other buttons.
    auto* menu = new QMenu(m_split);
    menu->addAction(Text(QStringLiteral("ID_SPLIT_AS_MP3")), this, [this] { OnCommand(ID_SPLIT_AS_MP3); });
    menu->addAction(Text(QStringLiteral("ID_SPLIT_AS_CUE")), this, [this] { OnCommand(ID_SPLIT_AS_CUE); });
    m_split->setMenu(menu);
    connect(m_open, &QPushButton::clicked, this, [this] { OnCommand(IDC_BUTT_EDIT_OPEN_FILE); });
    connect(m_addNew, &QPushButton::clicked, this, [this] { OnCommand(IDC_BUTT_EDIT_ADD_NEW); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnCommand(kOkId); });
    // The init capture copies the id into each lambda, because C++17 does not allow a structured
    // binding to be captured by its plain name.
    for (const auto& [button, id] : {std::pair{m_play, IDC_BUTT_PLAY}, {m_stop, IDC_BUTT_STOP},
                                     {m_setStart, IDC_BUTT_EDIT_SET_START}, {m_setEnd, IDC_BUTT_EDIT_SET_END}})
        connect(button, &QPushButton::clicked, this, [this, id = id] { OnCommand(id); });
    // With an empty range the slider cannot be moved until Play sets the length.
    m_slider->setRange(0, 0);
    connect(m_slider, &QSlider::actionTriggered, this, &CSplitMusicFilesDlg::OnSliderAction);
    // A drag only previews the time in the label. The seek waits for the release, so the sound
    // does not jump with each mouse step.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int second) {
        m_position->setText(TimeText(second));
        m_dragging = true;
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        SeekToSecond(m_slider->value());
        m_dragging = false;
    });
    // The timer runs for the whole life of the window; OnTimer returns at once when nothing plays.
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, &CSplitMusicFilesDlg::OnTimer);
    m_timer.start();

    auto* transport = new QHBoxLayout;
    for (QPushButton* button : {m_play, m_stop, m_setStart, m_setEnd})
        transport->addWidget(button);
    transport->addWidget(m_slider, 1);
    transport->addWidget(m_position);
    transport->addWidget(m_length);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_open, m_addNew, m_split})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
    layout->addWidget(m_list, 1);
    layout->addLayout(transport);
    layout->addLayout(buttons);
    // The list gets its columns before OpenFile or AddEntry can put rows into it.
    m_list->InitControl();
    ApplyLanguage();
    UpdateButtons();
}

// Stop still touches the slider and the buttons. They are child widgets, which the base class
// destroys after this body, so the call belongs here and not in a member's destructor.
CSplitMusicFilesDlg::~CSplitMusicFilesDlg()
{
    m_timer.stop();
    Stop();
}

void CSplitMusicFilesDlg::ApplyLanguage()
{
    // Once a file is open the title shows its path, which a language change must not overwrite.
    if (GetFilePath().isEmpty())
        setWindowTitle(Text(QStringLiteral("ID_SPLIT_FILE")));
    m_open->setText(Text(QStringLiteral("IDC_BUTT_EDIT_OPEN_FILE")));
    m_addNew->setText(Text(QStringLiteral("IDC_BUTT_EDIT_ADD_NEW")));
    m_split->setText(Text(QStringLiteral("IDC_BUTT_EDIT_SPLIT")));
    m_close->setText(Text(QStringLiteral("ID_CLOSE")));
    m_play->setText(Text(QStringLiteral("IDC_BUTT_PLAY")));
    m_stop->setText(Text(QStringLiteral("IDC_BUTT_STOP")));
    m_setStart->setText(Text(QStringLiteral("IDC_BUTT_EDIT_SET_START")));
    m_setEnd->setText(Text(QStringLiteral("IDC_BUTT_EDIT_SET_END")));
}

win::LRESULT CSplitMusicFilesDlg::WindowProc(const win::Message& msg)
{
    // The control id is in the low 16 bits of wParam; the high bits can carry a notification code.
    // For example 0x0001060D gives 0x060D, which is 1549, the open button.
    if (msg.message == win::WM_COMMAND && OnCommand(int(msg.wParam & 0xFFFF)))
        return 0;
    // Only the end of the stream this window plays; an earlier stream's late notice is not it.
    if (msg.message == StreamMsg::UM_STREAM_ENDED) {
        // The pointer is converted to its BASS::CBass base before the comparison, as a base
        // address can differ from the address of the whole object.
        if (m_stream && msg.wParam == reinterpret_cast<win::WPARAM>(static_cast<BASS::CBass*>(m_stream.get())))
            Stop();
        return 0;
    }
    return CBaseDlg::WindowProc(msg);
}

// True means that the id is known here, not that the action succeeded. False lets WindowProc pass
// the message on to CBaseDlg.
bool CSplitMusicFilesDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_BUTT_EDIT_OPEN_FILE:
        OnOpenFile();
        return true;
    case IDC_BUTT_EDIT_ADD_NEW:
        OnAddNew();
        return true;
    case IDC_BUTT_EDIT_SPLIT:
    case ID_SPLIT_AS_MP3:
        SplitAsMp3();
        return true;
    case ID_SPLIT_AS_CUE:
        SaveCue();
        return true;
    case IDC_BUTT_PLAY: Play(); return true;
    case IDC_BUTT_STOP: Stop(); return true;
    case IDC_BUTT_EDIT_SET_START: SetMark(true); return true;
    case IDC_BUTT_EDIT_SET_END: SetMark(false); return true;
    case CSplitFilesListCtrl::ID_GO_START: GoToMark(true); return true;
    case CSplitFilesListCtrl::ID_GO_END: GoToMark(false); return true;
    // done does not go through reject, so the closing question is asked once on this path too.
    case kOkId:
        if (CanClose())
            done(QDialog::Accepted);
        return true;
    default:
        return false;
    }
}

// Qt turns the Escape key into reject, so the question about unsplit entries has to guard this way
// out as well.
void CSplitMusicFilesDlg::reject()
{
    if (CanClose())
        CBaseDlg::reject();
}

void CSplitMusicFilesDlg::OnOpenFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), streams::StreamSettings().GetRecordingPath(),
                                                      QStringLiteral("MP3 Files(*.mp3)"));
    // A cancelled file box gives an empty path, and the current file then stays open.
    if (!path.isEmpty())
        OpenFile(path);
}

bool CSplitMusicFilesDlg::OpenFile(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QStringLiteral("mp3"), Qt::CaseInsensitive) != 0) {
        ShowUserMessageBox(QString(), Text(QStringLiteral("L_MESS_FILE_TYPE")), EMessageBoxIcon::Warning);
        return false;
    }
    // A separate cutter tries the file first. If that fails, m_cutter, the rows and the playing
    // stream have not been touched yet.
    CMp3Cutter cutter;
    QString error;
    if (!cutter.Open(path, &error)) {
        ShowUserMessageBox(QString(), path + QLatin1Char('\n') + error, EMessageBoxIcon::Error);
        return false;
    }
    Stop();
    m_cutter.Open(path);
    // The old rows hold frame positions of the previous file, which mean nothing in the new one.
    m_list->DeleteAllItems();
    // The suffix is added to the full name: for "show.mp3" the list is "show.mp3.txt", and
    // "show.mp3.cue" is looked for only when the TXT is missing.
    if (QFileInfo::exists(path + QStringLiteral(".txt")))
        m_list->LoadTrackList(path + QStringLiteral(".txt"));
    else if (QFileInfo::exists(path + QStringLiteral(".cue")))
        m_list->LoadTrackList(path + QStringLiteral(".cue"));
    setWindowTitle(path);
    return true;
}

// Only the frame position is written; the time belongs to the caller, which knows the played
// second.
bool CSplitMusicFilesDlg::FindFrameAt(CMP3QuickInfo& info, std::int64_t byteOffset)
{
    const std::int64_t frame = m_cutter.FindFrameAt(byteOffset);
    if (frame < 0)
        return false;
    info.m_framePosition = frame;
    return true;
}

bool CSplitMusicFilesDlg::SetMarkAt(bool start, std::int64_t byteOffset, double seconds)
{
    const int row = m_list->GetSelectedRow();
    // Without a selection GetEntry answers null, so this one test covers both a missing row and a
    // missing entry.
    CSplitFile* entry = m_list->GetEntry(row);
    if (!entry) {
        ShowUserMessageBox(QString(), Text(QStringLiteral("L_MESS_NOTHING_SELECTED")), EMessageBoxIcon::Information);
        return false;
    }
    // A refused start returns before the time and the ready flag change, so the entry keeps its
    // earlier mark.
    if (start) {
        if (!FindFrameAt(entry->m_start, byteOffset))
            return false;
        entry->m_start.m_time = float(seconds);
    } else {
        // No frame after the mark: the song ends with the file.
        if (!FindFrameAt(entry->m_end, byteOffset))
            entry->m_end.m_framePosition = m_cutter.GetFileSize();
        entry->m_end.m_time = float(seconds);
        // The length follows from both marks: a start at 65.5 and an end at 250.0 give 184.5
        // seconds.
        entry->m_whole.m_time = entry->m_end.m_time - entry->m_start.m_time;
    }
    // Together with the frame positions this flag lets SplitAsMp3 cut the entry and makes CanClose
    // ask before the window goes.
    entry->SetReady(true);
    m_list->RefreshRow(row);
    return true;
}

void CSplitMusicFilesDlg::SplitAsMp3()
{
    if (!m_cutter.IsOpen())
        return;
    // Rows are cut in list order. A row that lacks frame positions or the ready flag is passed
    // over without a message, so the list may be only partly marked.
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        CSplitFile* entry = m_list->GetEntry(row);
        if (!entry || !entry->HasFramePositions() || !entry->IsReady())
            continue;
        m_cutter.SplitEntry(*entry);
        m_list->RefreshRow(row);
    }
}

bool CSplitMusicFilesDlg::SaveCue()
{
    // Unlike SplitAsMp3 this takes every entry, marked or not. The pointers are borrowed from the
    // rows and used only during the SaveCue call.
    std::vector<const CSplitFile*> entries;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (const CSplitFile* entry = m_list->GetEntry(row))
            entries.push_back(entry);
    }
    QString error;
    if (m_cutter.SaveCue(entries, &error))
        return true;
    ShowUserMessageBox(QString(), CMp3Cutter::CuePathFor(GetFilePath()) + QLatin1Char('\n') + error,
                       EMessageBoxIcon::Error);
    return false;
}

void CSplitMusicFilesDlg::OnAddNew()
{
    CFolderDlg dlg(this);
    dlg.m_title = Text(QStringLiteral("IDC_BUTT_EDIT_ADD_NEW"));
    if (dlg.exec() == QDialog::Accepted)
        AddEntry(dlg.m_name);
}

void CSplitMusicFilesDlg::AddEntry(const QString& name)
{
    if (!name.isEmpty())
        m_list->AddEntry(name);
}

// The first marked row that is still ready decides, so the question appears at most once however
// many rows are left. Both No and Cancel keep the window open.
bool CSplitMusicFilesDlg::CanClose()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const CSplitFile* entry = m_list->GetEntry(row);
        if (entry && entry->HasFramePositions() && entry->IsReady())
            return AskUser(QString(), Text(QStringLiteral("L_MESS_SPLIT_CLOSE")), EQuestionButtons::YesNoCancel)
                   == kAnswerYes;
    }
    return true;
}

// ---- Playing. ----

QString CSplitMusicFilesDlg::TimeText(long seconds)
{
    // 3725 seconds give "01:02:05", and 90000 seconds, which is 25 hours, give "01:00:00".
    return QString::asprintf("%02ld:%02ld:%02ld", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
}

bool CSplitMusicFilesDlg::IsPlaying() const
{
    // A file whose decoding falls behind on a busy machine stalls for a moment: it still plays, and a mark set
    // then lies where the sound is.
    if (!m_stream)
        return false;
    const audio::DWORD state = m_stream->GetActiveState();
    return state == audio::ACTIVE_PLAYING || state == audio::ACTIVE_STALLED;
}

bool CSplitMusicFilesDlg::Play()
{
    const QString path = GetFilePath();
    if (path.isEmpty())
        return false;
    // The previous stream ends first, so two streams of this window never sound together and the
    // slider starts again from zero.
    Stop();
    // The new stream stays local until it plays. On failure it is destroyed on return and m_stream
    // remains null, which IsPlaying reads as not playing.
    auto stream = std::make_unique<CLocalStream>();
    CSong song;
    song.SetFilePath(path);
    stream->SetCurrentSong(song);
    stream->SetOwnerWindow(GetSafeHwnd());
    if (!stream->OpenAndPlay(path, true)) {
        stream->StopChannel();
        UpdateButtons();
        return false;
    }
    stream->SetEndSync();
    m_stream = std::move(stream);

    const audio::QWORD lengthBytes = m_stream->GetLength(audio::POS_BYTE);
    // All bits set is the error value of GetLength. It becomes a length of zero, which also makes
    // the byte rate and the kbps below zero instead of dividing by it.
    m_lengthSeconds = lengthBytes == audio::QWORD(-1) ? 0.0 : m_stream->Bytes2Seconds(lengthBytes);
    // From milliseconds: a file under a second still has a byte rate.
    const auto lengthMs = static_cast<std::uint64_t>(m_lengthSeconds * 1000.0 + 0.5);
    // The rate counts decoded bytes, not bytes of the MP3: 88200 bytes over 500 ms give 176400 per
    // second. Both seek methods multiply by it.
    m_bytesPerSecond = lengthMs == 0 ? 0 : std::uint32_t(std::uint64_t(lengthBytes) * 1000 / lengthMs);
    // The slider counts whole seconds, so a length of 245.8 gives the range 0 to 245.
    m_slider->setRange(0, int(m_lengthSeconds));

    audio::ChannelInfo info{};
    m_stream->GetChannelInfo(&info);
    const std::int64_t fileSize = QFileInfo(path).size();
    // An average over the whole file size: 2400000 bytes in 150 seconds are 16000 bytes per
    // second, and dividing by 125 gives 128 kbps. The added 0.5 rounds to the nearest number.
    const int kbps = m_lengthSeconds > 0 ? int(double(fileSize) / m_lengthSeconds / 125.0 + 0.5) : 0;
    const QString mode = info.origchans == 2 ? QStringLiteral("Stereo") : QStringLiteral("Mono");
    m_info->setText(QStringLiteral("%1, %2Hz, %3 kbps, %4; %5")
                        .arg(BASS::GetChannelTypeName(info.ctype))
                        .arg(info.origfreq)
                        .arg(kbps)
                        .arg(mode, FormatByteSizeText(fileSize)));
    m_length->setText(TimeText(long(m_lengthSeconds)));
    UpdateButtons();
    return true;
}

// Also called when nothing plays, by OpenFile, Play and the destructor. The info and length labels
// and m_lengthSeconds keep the values of the last play.
void CSplitMusicFilesDlg::Stop()
{
    if (m_stream)
        m_stream->StopChannel();
    m_stream.reset();
    m_slider->setRange(0, 0);
    m_slider->setValue(0);
    // A drag still under way when the stream ends would otherwise leave the timer updates switched
    // off.
    m_dragging = false;
    UpdateButtons();
}

void CSplitMusicFilesDlg::UpdateButtons()
{
    // The buttons do not follow the stream by themselves; Play and Stop call this after they have
    // changed m_stream.
    const bool playing = IsPlaying();
    m_setStart->setEnabled(playing);
    m_setEnd->setEnabled(playing);
    m_stop->setEnabled(playing);
    m_play->setEnabled(!playing);
}

void CSplitMusicFilesDlg::OnTimer()
{
    // During a drag the tick would pull the slider back to the played second under the person's
    // hand.
    if (!IsPlaying() || m_dragging)
        return;
    const long second = long(m_stream->Bytes2Seconds(m_stream->GetPosition(audio::POS_BYTE)));
    m_position->setText(TimeText(second));
    // Setting the value from code triggers neither a slider action nor a release, so this does not
    // seek.
    m_slider->setValue(int(second));
}

void CSplitMusicFilesDlg::SeekToSecond(int second)
{
    // The cast widens the product to 64 bits. At 176400 bytes per second a 32-bit product would
    // wrap in a recording of about seven hours.
    if (IsPlaying())
        m_stream->SetPosition(audio::QWORD(second) * m_bytesPerSecond, audio::POS_BYTE);
}

// Handles the single steps, such as the arrow keys. A drag raises actions too but seeks on
// release, so it is filtered out here. Stepping from 30 to 31, sliderPosition is already 31 while
// value is still 30.
void CSplitMusicFilesDlg::OnSliderAction(int action)
{
    if (action != QAbstractSlider::SliderSingleStepAdd && action != QAbstractSlider::SliderSingleStepSub)
        return;
    // The action runs before the slider takes its new value.
    SeekToSecond(m_slider->sliderPosition());
    m_dragging = false;
}

bool CSplitMusicFilesDlg::SetMark(bool start)
{
    if (!m_list->GetEntry(m_list->GetSelectedRow()))
        return SetMarkAt(start, 0, 0.0); // tells the person that nothing is selected
    if (!IsPlaying())
        return false;
    const audio::QWORD heard = audio::StreamGetPlayedFilePosition(m_stream->GetHandle());
    // Without this test the error value would turn into the byte offset -1.
    if (heard == audio::QWORD(-1))
        return false;
    // This position counts decoded bytes while the one above counts bytes of the MP3 file, so the
    // two cannot replace each other.
    const double seconds = m_stream->Bytes2Seconds(m_stream->GetPosition(audio::POS_BYTE));
    return SetMarkAt(start, std::int64_t(heard), seconds);
}

void CSplitMusicFilesDlg::GoToMark(bool start)
{
    const CSplitFile* entry = m_list->GetEntry(m_list->GetSelectedRow());
    if (!entry)
        return;
    // A stopped file is started first and the seek still follows. Play also sets the byte rate
    // that the seek needs.
    if (!IsPlaying() && !Play())
        return;
    const double seconds = start ? entry->m_start.m_time : entry->m_end.m_time;
    // An end time of zero means that no end is set, while a start of zero is a real place, the
    // beginning of the file.
    if (!start && seconds == 0)
        return;
    // Fractions of a second count here, unlike on the slider: 12.5 seconds at 176400 bytes per
    // second lead to byte 2205000.
    m_stream->SetPosition(audio::QWORD(seconds * m_bytesPerSecond), audio::POS_BYTE);
}

QString CSplitMusicFilesDlg::GetInfoText() const
{
    return m_info->text();
}

QString CSplitMusicFilesDlg::GetLengthText() const
{
    return m_length->text();
}

QString CSplitMusicFilesDlg::GetPositionText() const
{
    return m_position->text();
}
