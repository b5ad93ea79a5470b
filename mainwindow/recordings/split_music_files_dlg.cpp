#include "mainwindow/recordings/split_music_files_dlg.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "mainwindow/recordings/split_files_list_ctrl.h"
#include "recording/split_file.h"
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
    , m_open(new QPushButton(this))
    , m_addNew(new QPushButton(this))
    , m_split(new QPushButton(this))
    , m_close(new QPushButton(this))
{
    SetControlId(m_info, IDC_LABEL_INFO);
    SetControlId(m_open, IDC_BUTT_EDIT_OPEN_FILE);
    SetControlId(m_addNew, IDC_BUTT_EDIT_ADD_NEW);
    SetControlId(m_split, IDC_BUTT_EDIT_SPLIT);
    SetControlId(m_close, kOkId);
    auto* menu = new QMenu(m_split);
    menu->addAction(Text(QStringLiteral("ID_SPLIT_AS_MP3")), this, [this] { OnCommand(ID_SPLIT_AS_MP3); });
    menu->addAction(Text(QStringLiteral("ID_SPLIT_AS_CUE")), this, [this] { OnCommand(ID_SPLIT_AS_CUE); });
    m_split->setMenu(menu);
    connect(m_open, &QPushButton::clicked, this, [this] { OnCommand(IDC_BUTT_EDIT_OPEN_FILE); });
    connect(m_addNew, &QPushButton::clicked, this, [this] { OnCommand(IDC_BUTT_EDIT_ADD_NEW); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnCommand(kOkId); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_open, m_addNew, m_split})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    m_list->InitControl();
    ApplyLanguage();
}

CSplitMusicFilesDlg::~CSplitMusicFilesDlg() = default;

void CSplitMusicFilesDlg::ApplyLanguage()
{
    if (GetFilePath().isEmpty())
        setWindowTitle(Text(QStringLiteral("ID_SPLIT_FILE")));
    m_open->setText(Text(QStringLiteral("IDC_BUTT_EDIT_OPEN_FILE")));
    m_addNew->setText(Text(QStringLiteral("IDC_BUTT_EDIT_ADD_NEW")));
    m_split->setText(Text(QStringLiteral("IDC_BUTT_EDIT_SPLIT")));
    m_close->setText(Text(QStringLiteral("ID_CLOSE")));
}

win::LRESULT CSplitMusicFilesDlg::WindowProc(const win::Message& msg)
{
    if (msg.message == win::WM_COMMAND && OnCommand(int(msg.wParam & 0xFFFF)))
        return 0;
    return CBaseDlg::WindowProc(msg);
}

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
    case kOkId:
        if (CanClose())
            done(QDialog::Accepted);
        return true;
    default:
        return false;
    }
}

void CSplitMusicFilesDlg::reject()
{
    if (CanClose())
        CBaseDlg::reject();
}

void CSplitMusicFilesDlg::OnOpenFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), streams::StreamSettings().GetRecordingPath(),
                                                      QStringLiteral("MP3 Files(*.mp3)"));
    if (!path.isEmpty())
        OpenFile(path);
}

bool CSplitMusicFilesDlg::OpenFile(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QStringLiteral("mp3"), Qt::CaseInsensitive) != 0) {
        ShowUserMessageBox(QString(), Text(QStringLiteral("L_MESS_FILE_TYPE")), EMessageBoxIcon::Warning);
        return false;
    }
    CMp3Cutter cutter;
    QString error;
    if (!cutter.Open(path, &error)) {
        ShowUserMessageBox(QString(), path + QLatin1Char('\n') + error, EMessageBoxIcon::Error);
        return false;
    }
    m_cutter.Open(path);
    m_list->DeleteAllItems();
    if (QFileInfo::exists(path + QStringLiteral(".txt")))
        m_list->LoadTrackList(path + QStringLiteral(".txt"));
    else if (QFileInfo::exists(path + QStringLiteral(".cue")))
        m_list->LoadTrackList(path + QStringLiteral(".cue"));
    setWindowTitle(path);
    return true;
}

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
    CSplitFile* entry = m_list->GetEntry(row);
    if (!entry) {
        ShowUserMessageBox(QString(), Text(QStringLiteral("L_MESS_NOTHING_SELECTED")), EMessageBoxIcon::Information);
        return false;
    }
    if (start) {
        if (!FindFrameAt(entry->m_start, byteOffset))
            return false;
        entry->m_start.m_time = float(seconds);
    } else {
        // No frame after the mark: the song ends with the file.
        if (!FindFrameAt(entry->m_end, byteOffset))
            entry->m_end.m_framePosition = m_cutter.GetFileSize();
        entry->m_end.m_time = float(seconds);
        entry->m_whole.m_time = entry->m_end.m_time - entry->m_start.m_time;
    }
    entry->SetReady(true);
    m_list->RefreshRow(row);
    return true;
}

void CSplitMusicFilesDlg::SplitAsMp3()
{
    if (!m_cutter.IsOpen())
        return;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        CSplitFile* entry = m_list->GetEntry(row);
        if (!entry || !entry->HasFramePositions() || !entry->IsReady())
            continue;
        m_cutter.SplitEntry(*entry, m_tags);
        m_list->RefreshRow(row);
    }
}

bool CSplitMusicFilesDlg::SaveCue()
{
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
