/*
 * Shows the parts of a split recording, one CSplitFile per row, read from a track list or added by
 * name. LoadTrackList picks a parser by the file's extension and feeds it line by line; LoadLine
 * makes a row of each line the parser accepts, and RefreshRow writes the cells. Cells are filled
 * only there, so code that changes an entry got from GetEntry has to call RefreshRow afterwards.
 */
#include "mainwindow/recordings/split_files_list_ctrl.h"

#include <memory>

#include <QtCore/QFileInfo>

#include "core/lang/lang_manager.h"
#include "core/system/error_message.h"
#include "recording/split_meta_data_file_cue.h"
#include "recording/split_meta_data_file_txt.h"
#include "recording/utf8_text_file_reader.h"
#include "uiframework/widget_ids.h"

namespace {

QString Text(const QString& key)
{
    return GetLangManager().GetString(key);
}

} // namespace

CSplitFilesListCtrl::CSplitFilesListCtrl(QWidget* parent)
    : CBaseListCtrl(false, parent)
{
    SetControlId(this, 1544);
}

CSplitFilesListCtrl::~CSplitFilesListCtrl()
{
    OnDestroy();
}

void CSplitFilesListCtrl::InitControl()
{
    CBaseListCtrl::InitControl();
    SetFullRowSelection(true);
    SetEditLabels(false);
    SetMultiSelect(true);
    SetItemMenu(kMenuId, 0);
    // The column numbers are kept for RefreshRow, so InitControl must run before the first row is
    // added.
    m_columnName = AddColumn(Text(QStringLiteral("IDC_STATIC_NAME")), lists::LVCFMT_LEFT, 100);
    m_columnStart = AddColumn(Text(QStringLiteral("IDC_LABEL_START_TIME")));
    m_columnEnd = AddColumn(Text(QStringLiteral("IDC_LABEL_END_TIME")));
    m_columnLength = AddColumn(Text(QStringLiteral("COL_DURATION")));
    m_columnInfo = AddColumn(Text(QStringLiteral("IDC_LABEL_INFO")), lists::LVCFMT_LEFT, 100);
}

bool CSplitFilesListCtrl::LoadTrackList(const QString& path)
{
    // The old rows go before the file is opened, so a file that cannot be opened leaves the list
    // empty.
    DeleteAllItems();
    UTF8TextFileReader file;
    if (!file.Open(path)) {
        ShowErrorMessageBox(0, path);
        return false;
    }
    // Only the part after the last dot counts, in any letter case: "live.set.CUE" is read as a cue
    // sheet, and every other extension as plain text.
    const bool cue = QFileInfo(path).suffix().compare(QStringLiteral("cue"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<CSplitMetaDataFile> reader;
    if (cue)
        reader = std::make_unique<CSplitMetaDataFileCUE>();
    else
        reader = std::make_unique<CSplitMetaDataFileTXT>();
    reader->SetElapsedSeconds(0.0);
    // One parser serves the whole file, so what it carries between lines, such as the elapsed
    // seconds set to 0 above, is not lost. The pointer is only borrowed from the local owner.
    m_reader = reader.get();
    QString line;
    while (file.ReadLine(line)) {
        if (cue)
            LoadCueLine(line);
        else
            LoadTxtLine(line);
    }
    // Cleared before the parser is freed on return; a line loaded on its own later would otherwise
    // use a dead object.
    m_reader = nullptr;
    return true;
}

// Outside a file being loaded each line is read on its own.
void CSplitFilesListCtrl::LoadTxtLine(const QString& line)
{
    CSplitMetaDataFileTXT reader;
    LoadLine(m_reader ? *m_reader : reader, line);
}

void CSplitFilesListCtrl::LoadCueLine(const QString& line)
{
    CSplitMetaDataFileCUE reader;
    LoadLine(m_reader ? *m_reader : reader, line);
}

void CSplitFilesListCtrl::LoadLine(CSplitMetaDataFile& reader, const QString& line)
{
    // The working entry is shared by all lines, so it is reset first and the row below gets its
    // own copy. A line the parser rejects adds no row.
    m_working.Reset();
    if (!reader.ParseLine(line, m_working))
        return;
    const int row = AddItem();
    SetItemUserData(row, new CSplitFile(m_working), true);
    RefreshRow(row);
}

int CSplitFilesListCtrl::AddEntry(const QString& name)
{
    auto* entry = new CSplitFile;
    // The whole name goes into the artist field; it is not split into artist and title.
    entry->m_artist = name;
    const int row = AddItem();
    SetItemUserData(row, entry, true);
    RefreshRow(row);
    return row;
}

void CSplitFilesListCtrl::RefreshRow(int row)
{
    const CSplitFile* entry = GetEntry(row);
    if (!entry)
        return;
    SetCellText(row, m_columnName, entry->GetNameText());
    SetCellText(row, m_columnStart, entry->GetStartTimeText());
    SetCellText(row, m_columnEnd, entry->GetEndTimeText());
    SetCellText(row, m_columnLength, entry->GetLengthText());
    SetCellText(row, m_columnInfo, entry->m_statusText);
    // The colour tells entries that have frame positions from those that do not, so it has to be
    // set again whenever positions change.
    const COLORREF color = entry->HasFramePositions() ? kMarkedColor : kUnmarkedColor;
    for (int column : {m_columnName, m_columnStart, m_columnEnd, m_columnLength, m_columnInfo})
        SetCellTextColor(row, column, color);
}

CSplitFile* CSplitFilesListCtrl::GetEntry(int row) const
{
    return row < 0 || row >= GetItemCount() ? nullptr : static_cast<CSplitFile*>(GetItemUserData(row));
}

CSplitFile* CSplitFilesListCtrl::GetSelectedEntry() const
{
    return GetEntry(GetFirstSelectedItem());
}

bool CSplitFilesListCtrl::OnCommand(int id)
{
    switch (id) {
    case ID_GO_START:
    case ID_GO_END:
        // Passed on under the same id, since the list has no playback of its own; GetSelectedEntry
        // gives the parent the entry meant.
        PostToParent(win::WM_COMMAND, win::WPARAM(id), 0);
        return true;
    case ID_DELETE:
        // Goes from the last row up, because a deletion moves the later rows. With rows 1 and 3
        // selected, 3 goes first and 1 still has its number.
        for (int row = GetItemCount() - 1; row >= 0; --row) {
            if (IsItemSelected(row))
                DeleteItem(row);
        }
        return true;
    default:
        return CUIODListCtrl::OnCommand(id);
    }
}

void CSplitFilesListCtrl::OnItemActivate(int item)
{
    // Activating a row does the same as the menu's command for going to its start; a row without
    // an entry is ignored.
    if (GetEntry(item))
        OnCommand(ID_GO_START);
}
