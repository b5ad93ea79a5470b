// View > Layouts > Configure... as a person uses it: a colour picked for the page, a picture path typed for the
// lyrics box and OK; the settings keep both (in the file too) and the information panel shows them at once.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "htmlpanels/html_configure_dlg.h"
#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_constants.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/controls/color_picker.h"
#include "uiframework/controls/color_popup.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/file_edit_ctrl.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kPageWaitMs = 30000;

// A script that fails gives an empty string, the same as a script whose result is empty, so a
// caller that polls simply sees no match yet and tries again.
QString Evaluate(CHtmlInfoCtrl* panel, const QString& script)
{
    QVariant value;
    return panel->ExecScript(script, QString(), &value) ? value.toString() : QString();
}

} // namespace

TEST(HtmlLookProgram, ConfigureKeepsATypedPictureAndThePanelShowsTheNewLook)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CHtmlInfoCtrl* panel = program.Panel()->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    // The page loads through the event loop. Waiting for a first finished load and an idle panel
    // means the later checks look at a page that was already up when the look changed.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetPageLoads() > 0 && !panel->IsBusy(); }, kPageWaitMs));
    // The space in the name is deliberate: it has to survive typing, the settings file and the URL
    // in the page's style.
    const QString picture = QDir::homePath() + QStringLiteral("/lyrics back.png");
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::darkGreen);
    ASSERT_TRUE(tile.save(picture));

    bool acted = false;
    // The handler has to be in place before the menu command runs, because the dialog is modal and
    // is driven from inside that call. The captured locals outlive it for the same reason.
    kvtest::CRunningProgram::OnNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<CHtmlConfigureDlg*>(window);
        if (!dialog)
            return;
        // The first layout and part are the information panel's page: red from the picker's popup.
        static_cast<CColorPicker*>(GetDlgItem(dialog, CHtmlConfigureDlg::kBackgroundId))
            ->OnPopupMessage(ctl::WM_COLORPICK_CHOSEN, 0x0000FF);
        auto* parts = static_cast<QComboBox*>(GetDlgItem(dialog, CHtmlConfigureDlg::kPartsId));
        const int lyrics = parts->findText(GetLangManager().GetString(QStringLiteral("L_TITLE_LYRICS")));
        parts->setCurrentIndex(lyrics);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make the dialog switch to the lyrics part.
        emit parts->activated(lyrics);
        QLineEdit* edit = static_cast<CFileEditCtrl*>(GetDlgItem(dialog, CHtmlConfigureDlg::kImageId))->GetEdit();
        // findText gives -1 when the part is not listed. This is noted before OK, while the dialog
        // is still up.
        acted = lyrics >= 0 && edit->isVisible();
        QTest::keyClicks(edit, picture);
        QTest::mouseClick(static_cast<QPushButton*>(GetDlgItem(dialog, CHtmlConfigureDlg::kOkId)), Qt::LeftButton);
    });
    ASSERT_TRUE(program.Choose(frame::ID_HTML_CONFIGURE));
    EXPECT_TRUE(acted);

    CHtmlInfoPanelSettings& look = program.App().m_settings.GetHtmlInfoPanelSettings();
    // The picker's value keeps red in its low byte, so 0x0000FF becomes #FF0000 here and rgb(255,
    // 0, 0) in the page.
    EXPECT_EQ(look.GetBody().m_bgColor, "#FF0000");
    EXPECT_EQ(look.m_lyrics.m_bgImage, picture);
    QFile file(program.App().m_settings.GetSettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(picture.toUtf8()));

    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] {
            // Computed colours come back in rgb() form whatever notation was set. The picture's
            // URL may carry its space as %20, so that is turned back before the name is compared.
            return Evaluate(panel, QStringLiteral("getComputedStyle(document.body).backgroundColor")) ==
                QLatin1String("rgb(255, 0, 0)") &&
                Evaluate(panel, QStringLiteral("document.getElementById('div_lyrics').style.backgroundImage"))
                    .replace(QLatin1String("%20"), QLatin1String(" "))
                    .contains(QLatin1String("lyrics back.png"));
        },
        kPageWaitMs))
        << Evaluate(panel, QStringLiteral("document.getElementById('div_lyrics').style.backgroundImage")).toStdString();
    EXPECT_TRUE(program.ScreenShot().save(kvtest::PicturePath(QStringLiteral("info_panel_configured.png"))));
}
