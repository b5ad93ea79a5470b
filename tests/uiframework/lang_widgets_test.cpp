/*
 * Checks that captions from a language file reach menus, window titles and dialog controls. The
 * test writes a small file into its home, loads it into a CLangManager and ties numeric command
 * ids to the file's keys, which has to happen before the menu is translated. Actions and controls
 * carry matching ids and start with placeholder texts, so a caption that was left alone can be
 * told from a replaced one.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "tests/support/temp_home.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. The file is
// closed on return, so its content is complete when Load opens it.
QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = kvtest::CurrentHome() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(LangWidgets, TranslatesMenusAndDialogTexts)
{
    CLangManager manager;
    manager.Load(WriteFile("m.lng",
                           "POPUP|&Station\nID_PLAY|&Play|Plays the station\nID_STOP|&Stop\n"
                           "TEST_TITLE|Settings\nTEST_NAME|Name\nTEST_CANCEL|Cancel\n"),
                 false);
    manager.SetCommandKey(100, "ID_PLAY");
    manager.SetCommandKey(101, "ID_STOP");
    // The popup is recognised by a command inside it: "Station" contains 100, while "Other" holds
    // only 101 and so keeps its caption.
    manager.SetPopupCommandKey(100, "ID_PLAY");

    QMenu bar;
    QMenu* station = bar.addMenu("Station (resource)");
    SetActionCommandId(station->addAction("play"), 100);
    station->addSeparator();
    SetActionCommandId(station->addAction("stop"), 101);
    SetActionCommandId(station->addAction("no key"), 999);
    QMenu* other = bar.addMenu("Other (resource)");
    SetActionCommandId(other->addAction("stop"), 101);
    TranslateMenu(manager, &bar);
    EXPECT_EQ(station->menuAction()->text(), "&Station");
    EXPECT_EQ(station->actions()[0]->text(), "&Play");
    EXPECT_EQ(station->actions()[2]->text(), "&Stop");
    EXPECT_EQ(station->actions()[3]->text(), "") << "a command without key loses its caption";
    EXPECT_EQ(other->menuAction()->text(), "Other (resource)") << "a popup without caption keeps its own";
    EXPECT_EQ(manager.GetCommandPrompt(100), "Plays the station");

    QDialog dialog;
    auto* name = new QLabel("resource", &dialog);
    auto* cancel = new QPushButton("resource", &dialog);
    auto* untranslated = new QLabel("resource", &dialog);
    SetControlId(name, 1001);
    SetControlId(cancel, 2);
    SetControlId(untranslated, 1002);
    SetWindowText(manager, &dialog, "TEST_TITLE");
    SetDlgItemText(manager, &dialog, 1001, "TEST_NAME", true);
    SetDlgItemText(manager, &dialog, 2, "TEST_CANCEL", true);
    // A key the file lacks leaves the text alone, and no colon is added to it either.
    SetDlgItemText(manager, &dialog, 1002, "TEST_MISSING", true);
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_EQ(name->text(), "Name:");
    EXPECT_EQ(cancel->text(), "Cancel") << "no colon on the Cancel button";
    EXPECT_EQ(untranslated->text(), "resource");
}
