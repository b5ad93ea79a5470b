// The folder list of a browser view, reached as far as a view of its own leads: the Favorites pane of a view with
// a browser bar, a folder of the favourites chosen in it. Real files in the test HOME: the sizes, the sort with a
// column hidden and the parent row, a refresh on a new file that keeps the selected row, New File names, drops by
// move and copy, and the item menu's texts.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "tests/uiframework/browser/browser_fixture.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_properties_dlg.h"
#include "uiframework/shell/shell_settings.h"
#include "uiframework/shell/ui_dlg_filter.h"
#include "uiframework/widget_ids.h"

using namespace browser;
using kvtest::CBrowserTest;

namespace {

void WriteFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

class ShellFolderList : public CBrowserTest
{
protected:
    // The favourites folder "Saved" with files of 0, 1024 and 1025 bytes and a sub-folder, shown as a person
    // shows it: Favorites on the view's bar, then the folder in the pane.
    CIEShellListCtrl* OpenSaved()
    {
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
        m_folder = QDir::cleanPath(CDlgFavorites::GetFavoritesFolder() + QStringLiteral("/Saved"));
        QDir().mkpath(m_folder + QStringLiteral("/Inner"));
        WriteFile(m_folder + QStringLiteral("/empty.txt"), 0);
        WriteFile(m_folder + QStringLiteral("/exact.txt"), 1024);
        WriteFile(m_folder + QStringLiteral("/over.bin"), 1025);
        m_view = MakeView();
        win::SendMessage(m_view->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(ID_WEB_FAVORITES), 0);
        CDlgFavorites* pane = CUIHtmlView::GetFavoritesPane();
        if (!pane || !pane->OpenItem(m_folder))
            return nullptr;
        CIEShellListCtrl* list = m_view->GetFolderList();
        return list && m_view->GetShownWindow() == list && Filled(list) ? list : nullptr;
    }

    // The folder is read on a worker: its rows are all there once the fill closes.
    static bool Filled(CIEShellListCtrl* list)
    {
        return kvtest::RunEventsUntil([&] { return !list->IsFilling(); }, 10000);
    }

    static QStringList Column(CIEShellListCtrl* list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts << list->GetItemText(row, column);
        return texts;
    }

    static int ListColumnOfKind(CIEShellListCtrl* list, int kind)
    {
        for (const auto& record : *list->GetColumnLayout())
            if (record.kind == kind)
                return record.listColumn;
        return -1;
    }

    QString m_folder;
    CUIHtmlView* m_view = nullptr;
};

} // namespace

// Sizes are the kilobytes needed, at least one; the parent row leads both ways; with the Size column hidden the
// Type column still sorts by type (the sort follows the column, not its place).
TEST_F(ShellFolderList, SizesSortAndTheParentRowWithAColumnHidden)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetFolder(), m_folder);
    const int name = ListColumnOfKind(list, 0);
    const int size = ListColumnOfKind(list, 1);
    ASSERT_EQ(name, 0);
    ASSERT_GT(size, 0);
    EXPECT_EQ(Column(list, name), QStringList({"..", "Inner", "empty.txt", "exact.txt", "over.bin"}));
    const QStringList sizes = Column(list, size);
    EXPECT_EQ(sizes, QStringList({"", "", "1 KB", "1 KB", "2 KB"}));

    // Descending by name: the parent row stays first.
    list->OnColumnClick(name);
    EXPECT_EQ(Column(list, name), QStringList({"..", "over.bin", "exact.txt", "empty.txt", "Inner"}));

    // Size hidden: the type column moves left, and sorting it sorts by type.
    ASSERT_TRUE(list->ToggleColumn(CIEShellListCtrl::kColumnCommandFirst + 1));
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(ListColumnOfKind(list, 1), -1);
    const int type = ListColumnOfKind(list, 2);
    ASSERT_EQ(type, 1);
    list->OnColumnClick(type);
    const QStringList types = Column(list, type);
    QStringList sorted = types.mid(2); // the parent row and the folder come first
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(types.mid(2), list->IsSortAscending() ? sorted : QStringList(sorted.rbegin(), sorted.rend()));
    EXPECT_EQ(Column(list, name).front(), u"..");
}

// A file made beside the list's rows refreshes it and the selected row index stays; New File takes the next free
// name; a drop moves (Shift) or copies (Ctrl) into the folder, a drop on a file row is refused.
TEST_F(ShellFolderList, RefreshNewFilesAndDrops)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    list->SelectItem(2);
    WriteFile(m_folder + QStringLiteral("/added.txt"), 5);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->FindRow(m_folder + "/added.txt") >= 0; }, 10000));
    EXPECT_EQ(list->GetFirstSelectedItem(), 2);

    // Names are edited in the details view (the browser view opens the folder in thumbnails): View > Details.
    list->SetThumbnailView(false);
    list->SetViewType(lists::kViewDetails);
    WriteFile(m_folder + QStringLiteral("/New File"), 0);
    WriteFile(m_folder + QStringLiteral("/New File2"), 0);
    win::SendMessage(list->GetSafeHwnd(), win::WM_COMMAND, shellui::ID_NEW_FILE, 0);
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/New File3")));
    EXPECT_EQ(QFile(m_folder + QStringLiteral("/New File")).size(), 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->FindRow(m_folder + "/New File3") >= 0; }, 10000));
    // A moment later the new row's name is being edited.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetInPlaceEditor() != nullptr; }, 10000));
    EXPECT_TRUE(list->IsItemSelected(list->FindRow(m_folder + "/New File3")));

    QTemporaryDir outside;
    WriteFile(outside.path() + QStringLiteral("/moved.mp3"), 10);
    WriteFile(outside.path() + QStringLiteral("/copied.mp3"), 10);
    const auto drop = [&](const QString& file, win::DWORD keys, int row) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        CDD_OleDropTargetInfo info(list->GetSafeHwnd(), QPoint(), &data);
        info.m_keys = keys;
        info.m_listItem = row;
        return list->OnDrop(info);
    };
    EXPECT_FALSE(drop(outside.path() + QStringLiteral("/moved.mp3"), dragdrop::MK_SHIFT,
                      list->FindRow(m_folder + "/exact.txt")));
    EXPECT_TRUE(QFile::exists(outside.path() + QStringLiteral("/moved.mp3")));
    EXPECT_TRUE(drop(outside.path() + QStringLiteral("/moved.mp3"), dragdrop::MK_SHIFT, -1));
    ASSERT_TRUE(Filled(list));
    EXPECT_FALSE(QFile::exists(outside.path() + QStringLiteral("/moved.mp3")));
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/moved.mp3")));
    EXPECT_TRUE(
        drop(outside.path() + QStringLiteral("/copied.mp3"), dragdrop::MK_CONTROL, list->FindRow(m_folder + "/Inner")));
    EXPECT_TRUE(QFile::exists(outside.path() + QStringLiteral("/copied.mp3")));
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/Inner/copied.mp3")));
    // A second copy would take a taken name: refused, nothing overwritten.
    WriteFile(outside.path() + QStringLiteral("/copied.mp3"), 99);
    drop(outside.path() + QStringLiteral("/copied.mp3"), dragdrop::MK_CONTROL, list->FindRow(m_folder + "/Inner"));
    EXPECT_EQ(QFile(m_folder + QStringLiteral("/Inner/copied.mp3")).size(), 10);
}

// In the thumbnail view (the browser view turns it on) a picture's thumbnail is read on the worker and replaces
// its icon; an HTML page keeps its icon; closing the view stops the worker.
TEST_F(ShellFolderList, ThumbnailsOfPicturesComeFromTheWorker)
{
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString saved = QDir::cleanPath(CDlgFavorites::GetFavoritesFolder() + QStringLiteral("/Saved"));
    QDir().mkpath(saved);
    ASSERT_TRUE(red.save(saved + QStringLiteral("/picture.png")));
    ASSERT_TRUE(red.save(saved + QStringLiteral("/page.html"), "PNG")); // a picture by its bytes, a page by its name
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->IsThumbnailView());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !list->IsExtractingThumbnails(); }, 10000));
    QCoreApplication::processEvents();
    const auto centre = [&](const QString& name) {
        const int row = list->FindRow(saved + u'/' + name);
        const int image = row >= 0 ? list->GetItemBaseRecord(row)->m_thumbnailImage : -1;
        const QImage cell = image >= 0 ? list->GetThumbnailImageList()->GetImage(image).toImage() : QImage();
        return cell.isNull() ? QColor() : cell.pixelColor(cell.width() / 2, cell.height() / 2);
    };
    EXPECT_EQ(centre(QStringLiteral("picture.png")), QColor(Qt::red));
    EXPECT_NE(centre(QStringLiteral("page.html")), QColor(Qt::red));
    list->StopThumbnails();
    EXPECT_FALSE(list->IsExtractingThumbnails());
}

// The folders visited are kept in the order of the visits, most recent first, and come back in that order.
TEST_F(ShellFolderList, FolderHistoryKeepsItsOrder)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->BrowseToPath(m_folder + QStringLiteral("/Inner")));
    ASSERT_TRUE(list->BrowseToPath(QDir::homePath()));
    ASSERT_TRUE(list->GoBack());
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(list->GetFolder(), m_folder + QStringLiteral("/Inner"));
    list->SaveFolderHistory();
    CIEShellListCtrl again;
    again.LoadFolderHistory(10);
    EXPECT_EQ(again.GetFolderHistory(), QStringList({m_folder + QStringLiteral("/Inner"), QDir::homePath(), m_folder}));
}

// Copy and Cut put the files on the clipboard with the desktop's marker; Paste in another folder copies or moves
// them there, and a taken name is refused with the file kept.
TEST_F(ShellFolderList, ClipboardCopiesAndMovesWithoutOverwriting)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    list->SelectItem(list->FindRow(m_folder + "/exact.txt"));
    ASSERT_TRUE(list->CopyToClipboard());
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data("x-special/gnome-copied-files").startsWith("copy\n"));
    ASSERT_TRUE(list->OpenFolderItem(list->FindRow(m_folder + "/Inner")));
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(list->Paste(), 1);
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/Inner/exact.txt")));
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/exact.txt")));
    EXPECT_EQ(list->Paste(), 0); // taken now
    EXPECT_EQ(QFile(m_folder + QStringLiteral("/Inner/exact.txt")).size(), 1024);

    ASSERT_TRUE(list->GoToParentFolder());
    ASSERT_TRUE(Filled(list));
    list->SelectItem(list->FindRow(m_folder + "/empty.txt"));
    ASSERT_TRUE(list->Cut());
    ASSERT_TRUE(list->GoBack());
    EXPECT_EQ(list->GetFolder(), m_folder + QStringLiteral("/Inner"));
    win::SendMessage(list->GetSafeHwnd(), win::WM_COMMAND, shellui::ID_PASTE, 0);
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/Inner/empty.txt")));
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/empty.txt")));
}

// A folder of more rows than the worker hands over at once: left at once for the folder it came from, none of its
// rows shows there; shown whole, every file comes, sorted, behind the parent row.
TEST_F(ShellFolderList, ALargeFolderComesWholeAndABrowseAwayDropsItsRows)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    const QString many = m_folder + QStringLiteral("/Many");
    ASSERT_TRUE(QDir().mkpath(many));
    const int files = int(2 * CIEShellListCtrl::kFillBatch) + 7;
    const auto name = [](int n) { return QStringLiteral("f%1.txt").arg(n, 5, 10, QLatin1Char('0')); };
    for (int n = files - 1; n >= 0; --n)
        WriteFile(many + u'/' + name(n), 1);

    ASSERT_TRUE(list->BrowseToPath(many));
    ASSERT_TRUE(list->GoBack());
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(Column(list, 0), QStringList({"..", "Inner", "Many", "empty.txt", "exact.txt", "over.bin"}));

    ASSERT_TRUE(list->BrowseToPath(many));
    ASSERT_TRUE(Filled(list));
    ASSERT_EQ(list->GetItemCount(), files + 1);
    EXPECT_EQ(list->GetItemText(0, 0), u"..");
    EXPECT_EQ(list->GetItemText(1, 0), name(0));
    EXPECT_EQ(list->GetItemText(files, 0), name(files - 1));
    EXPECT_EQ(list->GetItemText(files, ListColumnOfKind(list, 1)), u"1 KB");
}

// The filter dialog's patterns (split at ";" and ",") hold for one fill; folders always pass; the next refresh
// shows everything again.
TEST_F(ShellFolderList, TheFilterDialogFiltersOneFill)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    kvtest::CRunningProgram::OnNextModal([](QWidget* modal) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(modal, CUIDlgFilter::kFilterId)))
            edit->setText(QStringLiteral("*.BIN, empty.*"));
        static_cast<QDialog*>(modal)->accept();
    });
    ASSERT_TRUE(list->ShowFilterDialog());
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(Column(list, 0), QStringList({"..", "Inner", "empty.txt", "over.bin"}));
    list->Refresh();
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(Column(list, 0), QStringList({"..", "Inner", "empty.txt", "exact.txt", "over.bin"}));

    // Excluded types leave their files out as long as the exclusion is on.
    list->SetExcludedTypes({list->GetItemText(list->FindRow(m_folder + "/exact.txt"), ListColumnOfKind(list, 2))},
                           true);
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(Column(list, 0), QStringList({"..", "Inner", "over.bin"}));
    list->SetExcludedTypes({}, false);
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(list->GetItemCount(), 5);
}

// Rows dragged out travel as file URLs, lines of text and the desktop's copied-files list (the parent row stays
// behind); Alt+Enter on a row shows its properties and opens nothing.
TEST_F(ShellFolderList, DraggedRowsCarryTheirFilesAndAltEnterShowsProperties)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    const QString exact = m_folder + QStringLiteral("/exact.txt");
    const QString over = m_folder + QStringLiteral("/over.bin");
    const int rows[] = {0, list->FindRow(exact), list->FindRow(over), -1};
    QMimeData data;
    EXPECT_NE(list->CanBeginDrag(rows, data), 0u);
    EXPECT_EQ(data.urls(), QList<QUrl>({QUrl::fromLocalFile(exact), QUrl::fromLocalFile(over)}));
    EXPECT_EQ(data.text(), exact + u'\n' + over + u'\n');
    EXPECT_EQ(data.data(QStringLiteral("x-special/gnome-copied-files")),
              "copy\n" + QUrl::fromLocalFile(exact).toEncoded() + '\n' + QUrl::fromLocalFile(over).toEncoded());

    list->SetThumbnailView(false);
    list->SetViewType(lists::kViewDetails);
    list->SelectItem(list->FindRow(exact));
    QString size;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        if (auto* dlg = qobject_cast<CShellPropertiesDlg*>(modal))
            size = dlg->GetValueText(CShellPropertiesDlg::kSizeId);
        static_cast<QDialog*>(modal)->accept();
    });
    list->GetTreeView()->setFocus();
    QTest::keyClick(list->GetTreeView(), Qt::Key_Return, Qt::AltModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !size.isEmpty(); }, 10000));
    EXPECT_TRUE(size.contains(QLocale::system().toString(1024))) << size.toStdString();
}

// The columns dialog (the header menu's Columns...) shows and hides the layout's columns; a width a person sets
// is kept by the layout that every file-system folder shares; a change of the desktop's settings reads the shell
// settings again (extensions hidden: the names lose them).
TEST_F(ShellFolderList, ColumnsDialogWidthsAndSettingsChanges)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    list->SetThumbnailView(false);
    list->SetViewType(lists::kViewDetails);
    const QString type = GetLangManager().GetString(QStringLiteral("L_SHELL_COL_TYPE"));
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        if (auto* dlg = qobject_cast<CLCColumnsDlg*>(modal)) {
            for (QListWidgetItem* item : dlg->GetCheckList()->findItems(type, Qt::MatchExactly))
                item->setCheckState(Qt::Unchecked);
        }
        static_cast<QDialog*>(modal)->accept();
    });
    win::SendMessage(list->GetSafeHwnd(), win::WM_COMMAND, lists::ID_COLUMNS, 0);
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(ListColumnOfKind(list, 2), -1);
    EXPECT_EQ(ListColumnOfKind(list, 3), 2);
    EXPECT_EQ(list->GetItemText(list->FindRow(m_folder + "/over.bin"), 1), u"2 KB");

    // The divider dragged: the list stores the width once the drag settles.
    const int size = ListColumnOfKind(list, 1);
    list->GetTreeView()->header()->resizeSection(size, 123);
    win::SendMessage(list->GetSafeHwnd(), lists::UM_LIST_STORE_WIDTHS, 1, win::LPARAM(size));
    ASSERT_TRUE(list->BrowseToPath(m_folder + QStringLiteral("/Inner")));
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(list->GetColumnWidth(ListColumnOfKind(list, 1)), 123);

    ASSERT_TRUE(list->GoBack());
    ASSERT_TRUE(Filled(list));
    CShellSettings::Store(false, false);
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(list, &change);
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(Column(list, 0), QStringList({"..", "Inner", "empty", "exact", "over"}));
}
