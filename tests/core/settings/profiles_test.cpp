/*
 * Checks how a settings file name becomes a profile name, and how a folder of such files becomes
 * the profile list. The first test feeds one file name at a time to a profile. The second fills a
 * folder under the test's HOME, loads it, chooses a current profile, then loads the folder through
 * a second list, so the choice must outlive the object that made it.
 */
#include <gtest/gtest.h>

#include "core/settings/profiles.h"
#include "tests/core/settings/settings_test_support.h"

using namespace kvtest;

TEST(Profile, NamesComeFromTheFileName)
{
    const struct
    {
        const char* fileName;
        const char* name;
        const char* storedFileName;
    } cases[] = {
        {"app_settings_Work.xml", "Work", "app_settings_Work.xml"},
        {"APP_SETTINGS_Work.XML", "Work", "APP_SETTINGS_Work.XML"},
        {"app_settings_.xml", "", "app_settings_.xml"},
        {"app_settings_box_me.xml", "box_me", "app_settings_box_me.xml"},
        {"app_settings_my.work.xml", "my.work", "app_settings_my.work.xml"},
        {"settings.xml", "", ""},
    };
    // A fresh profile per row keeps a name left by one row from passing as the result of the next.
    for (const auto& entry : cases) {
        CProfile profile;
        profile.SetFromFileName(entry.fileName);
        EXPECT_EQ(profile.m_name, entry.name) << entry.fileName;
        EXPECT_EQ(profile.m_fileName, entry.storedFileName) << entry.fileName;
    }
}

TEST(Profiles, TheListIsTheFolderAndTheCurrentOneIsRemembered)
{
    const QString folder = CurrentHome() + "/profiles/";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"app_settings.xml", "app_settings_Home.xml", "app_settings_Work.xml", "notes.txt",
                             "APP_SETTINGS_Loud.XML", "app_settings_my.work.xml"})
        ASSERT_TRUE(WriteAll(folder + name, "<AppSettings/>"));
    CProfiles profiles;
    profiles.LoadList(folder);
    // Six files give four profiles: Home, Work, Loud and my.work. The bare app_settings.xml and
    // notes.txt do not count.
    ASSERT_EQ(profiles.size(), 4u);
    EXPECT_NE(profiles.FindByName("Loud"), nullptr);
    EXPECT_NE(profiles.FindByName("my.work"), nullptr);
    EXPECT_FALSE(profiles.HasCurrent());
    profiles.SetCurrent(*profiles.FindByName("Work"));

    CProfiles again;
    again.LoadList(folder);
    EXPECT_EQ(again.GetCurrent().m_name, "Work");
    // Adding a profile that is already listed must not make a second entry.
    again.Add(*again.FindByName("Home"));
    EXPECT_EQ(again.size(), 4u);
}
