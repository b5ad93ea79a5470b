// The folder list of the running program, reached as a person reaches it: View > Web Browser, the bar's Favorites
// button, a folder of the favourites clicked in the pane. Real files in the test HOME: the sizes, the sort with a
// column hidden and the parent row, a refresh on a new file that keeps the selected row, New File names, drops by
// move and copy, the clipboard, the menus on every column, the owners' notices and the address box, the search of
// a folder tree, a rename while the folder changes, and copies across file systems with their progress and Cancel.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "platform/shell/shell_folder.h"
#include "tests/mainwindow/shellviews/favorites_pane.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/progress_dlg.h"
#include "uiframework/shell/ie_shell_combo_box.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_properties_dlg.h"
#include "uiframework/shell/shell_settings.h"
#include "uiframework/shell/ui_dlg_filter.h"
#include "uiframework/shell/ui_document.h"
#include "uiframework/ui_constants.h"
#include "uiframework/widget_ids.h"

using namespace browser;

namespace {

void WriteFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

class FolderListProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(false); }));
    }

    // The favourites folder "Saved" with files of 0, 1024 and 1025 bytes and a sub-folder, shown as a person
    // shows it: Favorites on the panel's bar, then the folder in the pane.
    CIEShellListCtrl* OpenSaved()
    {
        m_folder = QDir::cleanPath(CDlgFavorites::GetFavoritesFolder() + QStringLiteral("/Saved"));
        QDir().mkpath(m_folder + QStringLiteral("/Inner"));
        WriteFile(m_folder + QStringLiteral("/empty.txt"), 0);
        WriteFile(m_folder + QStringLiteral("/exact.txt"), 1024);
        WriteFile(m_folder + QStringLiteral("/over.bin"), 1025);
        CDlgFavorites* pane = kvtest::OpenFavoritesPane(m_program);
        if (!pane)
            return nullptr;
        CIEFavoritesTreeCtrl* tree = pane->GetTree();
        HTREEITEM saved = kvtest::FavoriteItem(tree, QStringLiteral("Saved"));
        if (!saved)
            return nullptr;
        kvtest::ClickFavorite(tree, saved);
        m_view = m_program.App().GetView()->GetWebBrowser();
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

    kvtest::CRunningProgram m_program;
    QString m_folder;
    CUIHtmlView* m_view = nullptr;
};

} // namespace

// Sizes are the kilobytes needed, at least one; the parent row leads both ways; with the Size column hidden the
// Type column still sorts by type (the sort follows the column, not its place).
TEST_F(FolderListProgram, SizesSortAndTheParentRowWithAColumnHidden)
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
TEST_F(FolderListProgram, RefreshNewFilesAndDrops)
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
TEST_F(FolderListProgram, ThumbnailsOfPicturesComeFromTheWorker)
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
TEST_F(FolderListProgram, FolderHistoryKeepsItsOrder)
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
TEST_F(FolderListProgram, ClipboardCopiesAndMovesWithoutOverwriting)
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
TEST_F(FolderListProgram, ALargeFolderComesWholeAndABrowseAwayDropsItsRows)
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
TEST_F(FolderListProgram, TheFilterDialogFiltersOneFill)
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
TEST_F(FolderListProgram, DraggedRowsCarryTheirFilesAndAltEnterShowsProperties)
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
TEST_F(FolderListProgram, ColumnsDialogWidthsAndSettingsChanges)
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

namespace {

// The notices of the folder list a window hears: the code and the folder's or row's path, in order.
struct CNotice
{
    int code;
    QString text;
    int row;
    bool operator==(const CNotice&) const = default;
};

void NoteNotice(const win::Message& msg, std::vector<CNotice>& notices)
{
    const int code = int(msg.wParam);
    if (msg.message != ui::UM_VIEW_UPDATE || !msg.lParam ||
        (code != CIEShellListCtrl::kNoticeFolderFilled && code != CIEShellListCtrl::kNoticeRowSelected &&
         code != CIEShellListCtrl::kNoticeFillBegins))
        return;
    const auto* notice = reinterpret_cast<const CRefreshShellListCtrl*>(msg.lParam);
    notices.push_back({code, notice->m_text, notice->m_row});
}

// The menu that opens next: its item texts noted (those of submenus after their submenu's), then the command's item
// chosen with the keys as a person goes to it through the submenus (none for 0: the menu closes).
std::shared_ptr<QStringList> ChooseInListMenu(int command)
{
    auto texts = std::make_shared<QStringList>();
    kvtest::CRunningProgram::ChooseInNextMenu(-1, [texts, command](QMenu* menu) {
        std::function<void(QMenu*, const QString&)> note = [&](QMenu* popup, const QString& prefix) {
            for (QAction* action : popup->actions()) {
                if (action->isSeparator())
                    continue;
                *texts << prefix + action->text();
                if (QMenu* sub = action->menu())
                    note(sub, prefix + action->text() + u'/');
            }
        };
        note(menu, QString());
        std::vector<QAction*> path;
        std::function<bool(QMenu*)> find = [&](QMenu* popup) {
            for (QAction* action : popup->actions()) {
                path.push_back(action);
                if (command != 0 && int(GetActionCommandId(action)) == command)
                    return true;
                if (action->menu() && find(action->menu()))
                    return true;
                path.pop_back();
            }
            return false;
        };
        if (!find(menu))
            return;
        QMenu* current = menu;
        for (QAction* step : path) {
            current->setActiveAction(step);
            if (QMenu* sub = step->menu()) {
                QTest::keyClick(current, Qt::Key_Right);
                current = sub;
            } else {
                QTest::keyClick(current, Qt::Key_Return);
            }
        }
    });
    return texts;
}

} // namespace

// The program's main window hears where each fill begins and that the folder is filled, then the row a person
// selects; an address box given to the list gets the folder after each fill.
TEST_F(FolderListProgram, TheOwnersHearOfEachFillAndSelectionAndTheAddressBoxGetsTheFolder)
{
    std::vector<CNotice> notices;
    kvtest::CMessageSpy spy(m_program.Frame()->GetSafeHwnd(),
                            [&notices](const win::Message& msg) { NoteNotice(msg, notices); });
    ASSERT_TRUE(spy.IsHooked());
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[0], (CNotice{CIEShellListCtrl::kNoticeFillBegins, m_folder, -1}));
    EXPECT_EQ(notices[1], (CNotice{CIEShellListCtrl::kNoticeFolderFilled, m_folder, -1}));

    const int row = list->FindRow(m_folder + "/exact.txt");
    QAbstractItemView* icons = list->GetIconView();
    ASSERT_TRUE(icons->isVisible());
    const QRect cell = icons->visualRect(icons->model()->index(row, 0));
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        return std::count(notices.begin(), notices.end(),
                          CNotice{CIEShellListCtrl::kNoticeRowSelected, m_folder + "/exact.txt", row}) > 0;
    })) <<
        [&] {
            std::string all;
            for (const CNotice& n : notices)
                all += std::to_string(n.code) + " " + n.text.toStdString() + " " + std::to_string(n.row) + "; ";
            return all + " selected " + std::to_string(list->GetFirstSelectedItem()) + " row " + std::to_string(row);
        }();

    CIEShellComboBox address(m_program.Frame());
    list->SetAddressWindow(address.GetSafeHwnd());
    notices.clear();
    ASSERT_TRUE(list->OpenFolderItem(list->FindRow(m_folder + "/Inner")));
    ASSERT_TRUE(Filled(list));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return address.currentText() == m_folder + "/Inner"; }))
        << address.currentText().toStdString();
    EXPECT_EQ(notices.back(), (CNotice{CIEShellListCtrl::kNoticeFolderFilled, m_folder + "/Inner", -1}));

    // What an address box hands back: a typed path, a picked folder.
    win::SendMessage(list->GetSafeHwnd(), shellui::UM_BROWSE_PATH, 0, 0, m_folder);
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(list->GetFolder(), m_folder);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return address.currentText() == m_folder; }));
    win::SendMessage(list->GetSafeHwnd(), shellui::UM_BROWSE_ITEM, 0, 0, shell::IDListFromPath(m_folder + "/Inner"));
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(list->GetFolder(), m_folder + "/Inner");
    list->SetAddressWindow(nullptr);
}

// The list's own menu opens on the empty area, on a column other than the name and on the ".." row: New Folder,
// New File, Paste and the View submenu, whose Details and thumbnail sizes switch the view.
TEST_F(FolderListProgram, ItsOwnMenuOnEveryColumnAndTheParentRowSwitchesTheView)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->IsThumbnailView());
    const QStringList expected{"New Folder",
                               "New File",
                               "Paste",
                               "&View",
                               "&View/&List",
                               "&View/&Details",
                               "&View/&Report",
                               "&View/&Small Icons",
                               "&View/&Large Icons",
                               "&View/Thumbnail",
                               "&View/Thumbnail/48x48",
                               "&View/Thumbnail/96x96",
                               "&View/Thumbnail/128x128",
                               "&View/Thumbnail/256x256",
                               "&View/&Groups"};
    // The empty area of the thumbnails: View > Details.
    QAbstractItemView* icons = list->GetIconView();
    const QPoint empty(icons->viewport()->width() - 3, icons->viewport()->height() - 3);
    ASSERT_FALSE(icons->indexAt(empty).isValid());
    auto texts = ChooseInListMenu(lists::ID_VIEW_DETAILS);
    QContextMenuEvent atEmpty(QContextMenuEvent::Mouse, empty, icons->viewport()->mapToGlobal(empty));
    QCoreApplication::sendEvent(icons->viewport(), &atEmpty);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !list->IsThumbnailView(); }));
    EXPECT_EQ(*texts, expected);
    EXPECT_EQ(list->GetViewType(), lists::kViewDetails);

    // In details: the ".." row and the size column of a file each open the same menu; 96x96 brings thumbnails.
    QTreeView* rows = list->GetTreeView();
    const auto rightClick = [&](int row, int column) {
        const QRect cell = rows->visualRect(rows->model()->index(row, column));
        QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, cell.center());
    };
    texts = ChooseInListMenu(0);
    rightClick(0, 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !texts->isEmpty(); }));
    EXPECT_EQ(*texts, expected);
    texts = ChooseInListMenu(lists::ID_THUMBNAILS_96);
    rightClick(list->FindRow(m_folder + "/over.bin"), 1);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->IsThumbnailView(); }));
    EXPECT_EQ(*texts, expected);
    EXPECT_EQ(list->GetThumbnailSize(), QSize(96, 96));
}

// Files put on the clipboard are pasted as links: each a symbolic link in the folder shown to its file.
TEST_F(FolderListProgram, PasteLinkMakesALinkToEachFile)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    list->SelectItem(list->FindRow(m_folder + "/exact.txt"));
    ASSERT_TRUE(list->CopyToClipboard());
    ASSERT_TRUE(list->OpenFolderItem(list->FindRow(m_folder + "/Inner")));
    ASSERT_TRUE(Filled(list));
    EXPECT_EQ(list->PasteLink(), 1);
    const QFileInfo link(m_folder + "/Inner/exact.txt");
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), m_folder + "/exact.txt");
    EXPECT_EQ(list->PasteLink(), 0); // the name is taken now
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->FindRow(m_folder + "/Inner/exact.txt") >= 0; }));
}

// A rename typed in place renames the file the edit began on, though a file made meanwhile moved the rows.
TEST_F(FolderListProgram, ARenameTypedWhileTheFolderChangesRenamesTheFileEdited)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    list->SetThumbnailView(false);
    list->SetViewType(lists::kViewDetails);
    ASSERT_TRUE(Filled(list));
    list->SelectItem(list->FindRow(m_folder + "/over.bin"));
    list->GetTreeView()->setFocus();
    QTest::keyClick(list->GetTreeView(), Qt::Key_F2);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        editor = qobject_cast<QLineEdit*>(list->GetInPlaceEditor());
        return editor != nullptr;
    }));
    EXPECT_EQ(editor->text(), u"over.bin");
    // A file sorted before it comes while the person types: the rows move on by one.
    const int before = list->FindRow(m_folder + "/over.bin");
    WriteFile(m_folder + QStringLiteral("/a-first.txt"), 3);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->FindRow(m_folder + "/a-first.txt") >= 0; }, 10000));
    ASSERT_EQ(list->FindRow(m_folder + "/over.bin"), before + 1);
    QPointer<QLineEdit> alive(editor);
    if (alive) {
        alive->setText(QStringLiteral("renamed.bin"));
        QTest::keyClick(alive, Qt::Key_Return);
    }
    ASSERT_TRUE(alive) << "the refresh ended the edit";
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return QFile::exists(m_folder + "/renamed.bin"); }));
    EXPECT_FALSE(QFile::exists(m_folder + "/over.bin"));
    EXPECT_TRUE(QFile::exists(m_folder + "/exact.txt"));
    EXPECT_TRUE(QFile::exists(m_folder + "/empty.txt"));
}

// In search mode the files of the folder and of every sub-folder are listed (not the folders); a "Searching"
// window shows the folder in hand, and its Cancel keeps what was found so far and ends the fill.
TEST_F(FolderListProgram, SearchModeListsEverySubFoldersFilesAndCancelKeepsWhatWasFound)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    WriteFile(m_folder + QStringLiteral("/Inner/deep.txt"), 1);
    QDir().mkpath(m_folder + QStringLiteral("/Inner/More"));
    WriteFile(m_folder + QStringLiteral("/Inner/More/deeper.txt"), 1);
    list->SetSearchMode(true);
    list->Refresh();
    ASSERT_TRUE(Filled(list));
    QStringList names = Column(list, 0);
    names.sort();
    EXPECT_EQ(names, QStringList({"..", "deep.txt", "deeper.txt", "empty.txt", "exact.txt", "over.bin"}));
    EXPECT_EQ(list->FindRow(m_folder + "/Inner/More/deeper.txt") >= 0, true);

    // A tree of many folders: the window shows while the search runs; its Cancel ends it with what it found.
    const QString many = m_folder + QStringLiteral("/Many");
    constexpr int kFolders = 1500;
    for (int n = 0; n < kFolders; ++n) {
        const QString folder = many + QStringLiteral("/f%1").arg(n, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        WriteFile(folder + QStringLiteral("/x.txt"), 1);
    }
    QString shown;
    list->Refresh();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetSearchProgress() || !list->IsFilling(); }));
    CProgressDlg* progress = list->GetSearchProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), u"Searching");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !progress->GetStatusLabel()->text().startsWith(u"Status"); }));
    shown = progress->GetStatusLabel()->text();
    EXPECT_TRUE(shown.startsWith(m_folder)) << shown.toStdString();
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_TRUE(kvtest::CRunningProgram::Click(cancel));
    EXPECT_FALSE(list->IsFilling());
    EXPECT_EQ(list->GetSearchProgress(), nullptr);
    const int found = list->GetItemCount();
    EXPECT_LT(found, kFolders + 6);
    EXPECT_GT(found, 0);
    kvtest::RunEventsFor(100);
    EXPECT_EQ(list->GetItemCount(), found);
    list->SetSearchMode(false);
}

// Files of another file system: a cut folder pasted with the list's menu arrives whole and leaves its place; a copy
// long enough shows the "Copying" window, whose Cancel leaves no part of it behind and the source as it was.
TEST_F(FolderListProgram, CopiesAcrossFileSystemsShowTheirProgressAndCancelLeavesNothing)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/kvtest-XXXXXX"));
    if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(QDir::homePath()).device())
        GTEST_SKIP() << "no second file system";
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    QDir().mkpath(other.filePath("Set/Sub"));
    WriteFile(other.filePath("Set/one.txt"), 5000);
    WriteFile(other.filePath("Set/Sub/two.txt"), 7000);
    ASSERT_TRUE(QFile::link(QStringLiteral("one.txt"), other.filePath("Set/link.txt")));
    const auto clip = [](const QString& path, const char* how) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        data->setData(QStringLiteral("x-special/gnome-copied-files"),
                      QByteArray(how) + '\n' + QUrl::fromLocalFile(path).toEncoded());
        QGuiApplication::clipboard()->setMimeData(data);
    };
    const auto pasteByMenu = [&] {
        QAbstractItemView* icons = list->GetIconView();
        const QPoint empty(icons->viewport()->width() - 3, icons->viewport()->height() - 3);
        ChooseInListMenu(shellui::ID_PASTE);
        QContextMenuEvent atEmpty(QContextMenuEvent::Mouse, empty, icons->viewport()->mapToGlobal(empty));
        QCoreApplication::sendEvent(icons->viewport(), &atEmpty);
    };
    clip(other.filePath("Set"), "cut");
    pasteByMenu();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !QFileInfo::exists(other.filePath("Set")); }, 20000))
        << m_program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_EQ(QFile(m_folder + "/Set/Sub/two.txt").size(), 7000);
    EXPECT_EQ(QFileInfo(m_folder + "/Set/link.txt").symLinkTarget(), m_folder + "/Set/one.txt");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->FindRow(m_folder + "/Set") >= 0; }));

    // A file of 8 GB whose bytes are all a hole: its copy takes long enough for the window and its Cancel.
    const QString big = other.filePath("big.bin");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(8) << 30));
    }
    QString caption;
    QString status;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* progress = qobject_cast<CProgressDlg*>(modal);
        if (!progress)
            return;
        caption = progress->windowTitle();
        status = progress->GetStatusLabel()->text();
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    clip(big, "copy");
    pasteByMenu();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !caption.isEmpty(); }, 60000));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !list->IsFilling(); }, 60000));
    EXPECT_EQ(caption, u"Copying");
    EXPECT_EQ(status, u"big.bin");
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/big.bin"));
    EXPECT_EQ(QFileInfo(big).size(), qint64(8) << 30);
    EXPECT_TRUE(m_program.Prompts().m_texts.isEmpty()) << m_program.Prompts().m_texts.join('\n').toStdString();
}

// Backspace climbs to the root folder and on to Computer, which lists the volumes with the drive columns: type,
// total size and free space.
TEST_F(FolderListProgram, BackspaceClimbsToComputerWhichShowsTheDriveColumns)
{
    CIEShellListCtrl* list = OpenSaved();
    ASSERT_TRUE(list);
    list->SetThumbnailView(false);
    list->SetViewType(lists::kViewDetails);
    QTreeView* rows = list->GetTreeView();
    rows->setFocus();
    for (int level = 0; level < 30 && list->GetFolder() != u"/"; ++level) {
        const QString before = list->GetFolder();
        QTest::keyClick(rows, Qt::Key_Backspace);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetFolder() != before && !list->IsFilling(); }));
    }
    ASSERT_EQ(list->GetFolder(), u"/");
    // Above a volume: Computer.
    QTest::keyClick(rows, Qt::Key_Backspace);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Column(list, 0).contains(u"/"); }))
        << Column(list, 0).join(',').toStdString();
    QStringList headings;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        headings << rows->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headings, QStringList({"Name", "Type", "Total Size", "Free Space"}));
    const int root = int(Column(list, 0).indexOf(u"/"));
    for (int column = 1; column < 4; ++column)
        EXPECT_FALSE(list->GetItemText(root, column).isEmpty()) << column;
}
