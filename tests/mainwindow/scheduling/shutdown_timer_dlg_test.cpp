// The sleep timer dialog on a settings object of its own: what opens is what closes, a zero duration is refused.
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "mainwindow/scheduling/shutdown_timer_dlg.h"

namespace {

// All four arguments are plain ints, so their order matters: minutes, action, kind of fade (0 is
// off), seconds of fade.
CShutdownTimer Timer(int minutes, int action, int fadeKind, int fadeSeconds)
{
    CShutdownTimer timer;
    timer.m_durationMins = minutes;
    timer.m_action = action;
    timer.m_fade.m_fadeVolume = fadeKind;
    timer.m_fade.m_fadeSeconds = fadeSeconds;
    return timer;
}

} // namespace

TEST(ShutdownTimerDlg, OpeningAndClosingKeepsTheTimer)
{
    // stored goes in and saved is expected back; they differ only where opening the dialog changes
    // the timer.
    struct Case
    {
        const char* what;
        CShutdownTimer stored;
        const char* hours;
        const char* minutes;
        CShutdownTimer saved;
    };
    // Hours and minutes are split by 60: 135 is 2 and 15, and 1503 is 25 and 3, which must show
    // although the list has no 25. Action 1 is not among the four offered, so 2 is saved in its
    // place.
    const Case cases[] = {
        {"off the five-minute grid", Timer(7, 3, 1, 120), "0", "7", Timer(7, 3, 1, 120)},
        {"hours and minutes", Timer(135, 5, 2, 600), "2", "15", Timer(135, 5, 2, 600)},
        {"past the hours list", Timer(25 * 60 + 3, 4, 0, 60), "25", "3", Timer(25 * 60 + 3, 4, 0, 60)},
        {"no action offers and stores CloseApp", Timer(30, 1, 0, 60), "0", "30", Timer(30, 2, 0, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New settings for each case, so no timer carries over.
        CAppSettings settings;
        settings.SetShutdownTimer(c.stored);
        CShutdownTimerDlg dlg(nullptr, &settings);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetCombo(CShutdownTimerDlg::kHoursId)->currentText(), QString::fromLatin1(c.hours));
        EXPECT_EQ(dlg.GetCombo(CShutdownTimerDlg::kMinutesId)->currentText(), QString::fromLatin1(c.minutes));
        EXPECT_EQ(dlg.GetCombo(CShutdownTimerDlg::kActionId)->count(), 4);
        // The fade length can be chosen only when a fade is set.
        EXPECT_EQ(dlg.GetCombo(CShutdownTimerDlg::kFadeMinutesId)->isEnabled(), c.stored.m_fade.m_fadeVolume != 0);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        const CShutdownTimer& saved = settings.GetShutdownTimer();
        EXPECT_EQ(saved.m_durationMins, c.saved.m_durationMins);
        EXPECT_EQ(saved.m_action, c.saved.m_action);
        EXPECT_EQ(saved.m_fade.m_fadeVolume, c.saved.m_fade.m_fadeVolume);
        EXPECT_EQ(saved.m_fade.m_fadeSeconds, c.saved.m_fade.m_fadeSeconds);
    }
}

// The same dialog is refused at zero minutes, then corrected and accepted, so a refusal must leave
// it usable.
TEST(ShutdownTimerDlg, ZeroDurationIsRefusedAndTheFadeIsStoredEvenWhenOff)
{
    CAppSettings settings;
    settings.SetShutdownTimer(Timer(0, 2, 0, 0));
    CShutdownTimerDlg dlg(nullptr, &settings);
    dlg.OnInitDialog();
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(settings.GetShutdownTimer().m_durationMins, 0);

    // Typed as text, since the box also takes minutes outside its list.
    dlg.GetCombo(CShutdownTimerDlg::kMinutesId)->setCurrentText(QStringLiteral("45"));
    QComboBox* fadeKind = dlg.GetCombo(CShutdownTimerDlg::kFadeKindId);
    fadeKind->setCurrentIndex(2);
    EXPECT_TRUE(dlg.GetCombo(CShutdownTimerDlg::kFadeMinutesId)->isEnabled());
    // The tenth entry is ten minutes, saved as 600 seconds. It is picked while the fade is on,
    // because turning it off disables the box.
    dlg.GetCombo(CShutdownTimerDlg::kFadeMinutesId)->setCurrentIndex(9);
    fadeKind->setCurrentIndex(0);
    EXPECT_FALSE(dlg.GetCombo(CShutdownTimerDlg::kFadeMinutesId)->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(settings.GetShutdownTimer().m_durationMins, 45);
    EXPECT_EQ(settings.GetShutdownTimer().m_fade.m_fadeSeconds, 600) << "the fade length is kept with the fade off";
}
