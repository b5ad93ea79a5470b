/*
 * Checks the settings object against real files on disk: what it holds when nothing is stored,
 * what a save puts into the file, and what another object reads back. Many cases load one
 * CAppSettings, change and save it, then load a fresh one, so that a value which merely stayed in
 * memory cannot pass. Cases about odd or older input first write the XML by hand, before the load
 * that has to cope with it. Passwords take a way of their own, and are therefore looked for in the
 * raw bytes of the file as well as through the getters. All objects of a case work on the same
 * folders, so the order of saves and loads is part of what is tested.
 */
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "core/records/encoder.h"
#include "core/settings/app_settings.h"
#include "platform/secrets/secret_store.h"
#include "tests/core/settings/settings_test_support.h"

using namespace kvtest;

namespace {

// The body goes in unescaped, so a case can pass several elements in a row, or elements with
// attributes.
QString SettingsXml(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<AppSettings>\n") + body + QStringLiteral("\n</AppSettings>\n");
}

// A settings object whose file holds `body` under the root.
void WriteSettingsFile(CAppSettings& settings, const QString& body)
{
    // Callers use this helper before the first Load, so the folders are made here, ahead of the
    // write.
    settings.EnsureFolders();
    // A fatal assertion needs a function returning void, and it leaves only this helper: the
    // calling test still runs on after a failure here.
    ASSERT_TRUE(WriteAll(settings.GetSettingsFilePath(), SettingsXml(body).toUtf8()));
}

// A value unlike the default, of the setting's type.
QString OtherValue(const CSettingKey& key, int index)
{
    // A language file that cannot be loaded is replaced by English on reading: this one is found without case.
    if (index == kSettingLanguageFile)
        return QStringLiteral("English.lng");
    // The index makes the values of two settings of one type differ, so a mix-up between them
    // shows. Setting 3 as UInt gets 4000000003, which is above 2147483647 and would not survive a
    // signed 32-bit step; as Int it gets -1003. A Bool takes the opposite of its own default, and
    // the ü in the text tests the encoding.
    switch (key.m_type) {
    case ESettingType::Text: return QStringLiteral("value %1 ü").arg(index);
    case ESettingType::Bool: return key.m_defaultNumber ? QStringLiteral("false") : QStringLiteral("true");
    case ESettingType::UInt: return QString::number(4000000000u + index);
    case ESettingType::Int: return QString::number(-1000 - index);
    case ESettingType::Record: break;
    }
    // Reached for a record: it has no single text value, so an empty string comes back.
    return {};
}

} // namespace

TEST(AppSettings, FreshHomeStartsWithDefaultsAndWritesNothingUntilSaved)
{
    // Declared ahead of the settings so that it is in place when Load runs. An empty list
    // afterwards means that a missing file is a normal start and no error.
    CReports reports;
    CAppSettings settings;
    settings.Load();
    EXPECT_TRUE(reports.m_lines.isEmpty()) << reports.m_lines.join("\n").toStdString();
    EXPECT_FALSE(QFileInfo::exists(settings.GetSettingsFilePath()));
    EXPECT_EQ(settings.GetMaxStreams(), 8);
    EXPECT_EQ(settings.GetUseFlashMap(), -1);
    EXPECT_EQ(settings.GetRecDateFormat(), "%B_%d_%Y_%H_%M");
    EXPECT_EQ(settings.GetRecFolderMaxChars(), 100);
    EXPECT_EQ(settings.GetVolumeUpStep(), 5);
    EXPECT_EQ(settings.GetVolumeDownStep(), 5);
    EXPECT_EQ(settings.GetHtmlMain(), "main_info_ie7.html");
    EXPECT_EQ(settings.GetLanguageFile(), "english.lng");
    EXPECT_EQ(settings.GetRecordingPath(), CurrentHome() + "/Music/WexlaRadio");
    EXPECT_EQ(settings.GetDatabasePath(), DataFolder() + "Database/");
    EXPECT_FALSE(settings.GetPeakMeterPanel().m_visible);
    // Preset ids do not equal the index: the compressor at 2 carries 6, and the one at 1 carries 5
    // in the records case further down.
    EXPECT_EQ(settings.GetCustomCompressor(2)->m_presetId, 6u);
    EXPECT_TRUE(settings.GetSettingsFilePath().startsWith(DataFolder() + "app_settings_"));
}

// Every plain setting of the key table is written and read back unchanged.
TEST(AppSettings, EveryKeyRoundTripsThroughTheFile)
{
    // The key table and the ESetting enumeration must run in step: the same i picks the key and is
    // cast to the setting. A key out of place would receive a text made for another one.
    const auto& keys = GetSettingKeys();
    CAppSettings written;
    written.Load();
    for (int i = 0; i < kSettingCount; ++i)
        written.SetValueText(static_cast<ESetting>(i), OtherValue(keys[i], i));
    ASSERT_TRUE(written.Save());

    CAppSettings read;
    read.Load();
    for (int i = 0; i < kSettingCount; ++i) {
        // Records were handed an empty text in the loop above, which is nothing to compare. Their
        // fields have a round trip of their own below.
        if (keys[i].m_type == ESettingType::Record)
            continue;
        EXPECT_EQ(read.GetValueText(static_cast<ESetting>(i)), OtherValue(keys[i], i))
            << QString::fromUtf16(keys[i].m_name).toStdString();
    }
}

TEST(AppSettings, PasswordsGoToTheSecretStoreNeverIntoTheFile)
{
    CAppSettings written;
    written.Load();
    written.SetProxyUserName("me");
    written.SetProxyPassword("pr0xy-secret");
    written.SetLastFMPassword("fm-secret");
    written.SetProxyServer("proxy.example");
    written.SetProxyPort("3128");
    ASSERT_TRUE(written.Save());

    // The bytes are searched rather than parsed, so a secret written in clear under some other
    // element would be found too. The element ProxyPassword has to be absent altogether, not just
    // empty.
    const QByteArray file = ReadAll(written.GetSettingsFilePath());
    EXPECT_FALSE(file.contains("pr0xy-secret"));
    EXPECT_FALSE(file.contains("fm-secret"));
    EXPECT_FALSE(file.contains("ProxyPassword"));

    CAppSettings read;
    read.Load();
    EXPECT_EQ(read.GetProxyPassword(), "pr0xy-secret");
    EXPECT_EQ(read.GetLastFMPassword(), "fm-secret");
    EXPECT_EQ(read.GetProxyString(), "proxy.example:3128") << "the log-in travels apart from the address";
    EXPECT_EQ(read.GetProxyUserName(), "me");
}

TEST(AppSettingsDatabasePassword, DefaultsToTheBuiltInOneAndAChangedOneIsKeptAsASecret)
{
    CAppSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetDatabasePassword(), "tolbex");
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(ReadAll(settings.GetSettingsFilePath()).contains("tolbex"));
    // The default is stored nowhere: the store holds nothing under the setting.
    EXPECT_FALSE(CSecretStore().Read(QFileInfo(settings.GetSettingsFilePath()).fileName() + "/DatabasePassword"));

    // A password unlike the default is the case in which the store gets an entry. Neither the
    // value nor the element's name may turn up in the file.
    settings.SetDatabasePassword("other-db-secret");
    ASSERT_TRUE(settings.Save());
    const QByteArray file = ReadAll(settings.GetSettingsFilePath());
    EXPECT_FALSE(file.contains("other-db-secret"));
    EXPECT_FALSE(file.contains("DatabasePassword"));
    CAppSettings read;
    read.Load();
    EXPECT_EQ(read.GetDatabasePassword(), "other-db-secret");

    // Back at the default, the store forgets it.
    read.SetDatabasePassword("tolbex");
    // Here the save has to remove an entry that exists, not merely skip writing one. Were the old
    // entry left behind, the next load would bring back the changed password.
    ASSERT_TRUE(read.Save());
    // The entry is looked up under the settings file's name, a slash and the setting's name, so
    // settings files with different names do not share a password.
    EXPECT_FALSE(CSecretStore().Read(QFileInfo(read.GetSettingsFilePath()).fileName() + "/DatabasePassword"));
    CAppSettings last;
    last.Load();
    EXPECT_EQ(last.GetDatabasePassword(), "tolbex");
}

TEST(AppSettings, AClearTextPasswordOfAnOlderFileMovesToTheStore)
{
    CAppSettings settings;
    WriteSettingsFile(settings, "<ProxyPassword>old-secret</ProxyPassword>");
    settings.Load();
    EXPECT_EQ(settings.GetProxyPassword(), "old-secret");
    // Load itself marks the settings as modified after meeting the clear text. That tells the
    // program a save is due, and it is the save that takes the password out of the file.
    EXPECT_TRUE(settings.IsModified());
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(ReadAll(settings.GetSettingsFilePath()).contains("old-secret"));
    // The file no longer holds the password at this point, so this object can have it from the
    // store alone.
    CAppSettings again;
    again.Load();
    EXPECT_EQ(again.GetProxyPassword(), "old-secret");
}

TEST(AppSettings, ReadingRulesOfOddElements)
{
    CAppSettings settings;
    // Each element breaks a different expectation: a capital letter in a Bool, a number with a
    // foreign character, a number that is not accepted, empty elements, and a number followed by a
    // word.
    WriteSettingsFile(settings,
                      "<CloseToTray>True</CloseToTray>"
                      "<TrayIcon>false</TrayIcon>"
                      "<RecFolderMaxChars>5_0</RecFolderMaxChars>"
                      "<AlbumCoverSize>0</AlbumCoverSize>"
                      "<MaxStreams></MaxStreams>"
                      "<RecordingPath></RecordingPath>"
                      "<SplitTime>30 minutes</SplitTime>");
    // Both are set before the load because the file above has no element for them. Load must
    // overwrite them, turning the text into an empty one and 40 into 0, instead of leaving what
    // was there.
    settings.SetProxyServer("kept?");
    settings.SetTreeOffset(40);
    settings.Load();
    EXPECT_FALSE(settings.GetCloseToTray()); // only "true" is true
    EXPECT_FALSE(settings.GetTrayIcon());
    // 5_0 is not cut down to 5: a text that is no whole number gives the default, 100. In the same
    // way the empty MaxStreams gives 8.
    EXPECT_EQ(settings.GetRecFolderMaxCharsText(), "100");
    // The 0 is a proper number but is not kept as it stands; it is read as 2.
    EXPECT_EQ(settings.GetAlbumCoverSize(), 2u);
    EXPECT_EQ(settings.GetMaxStreams(), 8);
    EXPECT_EQ(settings.GetRecordingPath(), CurrentHome() + "/Music/WexlaRadio");
    EXPECT_EQ(settings.GetProxyServer(), ""); // a missing text of this kind empties the value
    EXPECT_EQ(settings.GetTreeOffset(), 0);   // a missing offset is 0
    // This getter follows another rule than the folder length above: it takes the leading number
    // and passes over the words, so "30 minutes" gives 30.
    EXPECT_EQ(settings.GetSplitTimeValue(), 30);
}

TEST(AppSettings, ListsGetTheirDefaultsWhenTheFileHoldsNone)
{
    CAppSettings settings;
    // One plain value is enough for the file to exist and be read. The lists are absent from it,
    // and that absence has to bring in the default encoders, covers and hot keys.
    WriteSettingsFile(settings, "<Volume>40</Volume>");
    settings.Load();
    ASSERT_EQ(settings.GetEncoders().size(), 3u);
    EXPECT_EQ(settings.GetDefaultEncoderName(), "lame.exe");
    // Fatal, because the pointer is followed in the next lines.
    ASSERT_NE(settings.GetDefaultEncoder(), nullptr);
    EXPECT_EQ(settings.GetDefaultEncoder()->GetDefParam(), "--vbr-new");
    EXPECT_EQ(settings.GetDefaultEncoder()->GetParams().size(), 3u);
    EXPECT_EQ(settings.GetAlbumCovers().size(), 3u);
    ASSERT_NE(settings.GetCurrentAlbumCover(), nullptr);
    EXPECT_EQ(settings.GetCurrentAlbumCover()->m_sizeType, kAlbumCoverMedium);
    // Also fatal: entry 12 is used right below, and a shorter list would be read past its end.
    ASSERT_EQ(settings.GetHotKeys().GetCount(), 14);
    EXPECT_EQ(settings.GetHotKeys()[12]->m_cmd, "SkipSong");
    EXPECT_EQ(settings.GetHotKeys()[12]->m_key, 0x3Eu);
    EXPECT_EQ(settings.GetHotKeys()[0]->m_enabled, 0u);
}

TEST(AppSettings, RecordsAndListsRoundTrip)
{
    CAppSettings written;
    written.Load();
    // One value is changed in each kind of record, nested ones included, and neighbouring values
    // are left alone so that they can be checked for staying as they were.
    written.GetCustomCompressor(1)->m_gain = 7.5f;
    written.GetCustomCompressor(1)->m_name = "Talk";
    written.SetSpectrumBars(24); // the main meter record's Bars
    written.GetShutdownTimer().m_durationMins = 45;
    written.GetShutdownTimer().m_fade.m_fadeSeconds = 12;
    written.GetHtmlInfoPanelSettings().m_lyrics.m_bgColor = "#112233";
    written.GetHtmlCurrentlyPlayingSettings().GetCoverArt()->m_width = 120;
    written.GetHotKeys()[3]->m_enabled = 1;
    written.GetHotKeys()[3]->m_key = 0x54;
    written.GetEncoders()[1]->AddParam("-q 8");
    LOGFONT font;
    font.lfFaceName = "DejaVu Sans";
    font.lfHeight = -13;
    written.SetMainLogFont(font);
    // No call to Save follows. Adding the toolbar is the last step before a second object reads
    // the file, so everything set above must be on disk once it returns. A change placed below
    // this line would need a save of its own.
    ASSERT_NE(written.UserToolbarAdd("Jazz", "JazzToolBar"), nullptr);

    CAppSettings read;
    read.Load();
    EXPECT_FLOAT_EQ(read.GetCustomCompressor(1)->m_gain, 7.5f);
    EXPECT_EQ(read.GetCustomCompressor(1)->m_name, "Talk");
    // The preset id was not touched and must come back beside the changed gain and name.
    EXPECT_EQ(read.GetCustomCompressor(1)->m_presetId, 5u);
    // The number of bars is kept once, in the main meter's record; the two getters are two ways to
    // the same 24.
    EXPECT_EQ(read.GetPeakMeterMain().m_bars, 24u);
    EXPECT_EQ(read.GetSpectrumBars(), 24u);
    EXPECT_EQ(read.GetShutdownTimer().m_durationMins, 45);
    EXPECT_EQ(read.GetShutdownTimer().m_fade.m_fadeSeconds, 12);
    EXPECT_EQ(read.GetHtmlInfoPanelSettings().m_lyrics.m_bgColor, "#112233");
    // A colour of the record beside the lyrics, which nobody changed: writing one nested record
    // must not disturb the other.
    EXPECT_EQ(read.GetHtmlInfoPanelSettings().m_values.m_textColor, "#0000FF");
    EXPECT_EQ(read.GetHtmlCurrentlyPlayingSettings().GetCoverArt()->m_width, 120);
    EXPECT_EQ(read.GetHotKeys()[3]->m_key, 0x54u);
    EXPECT_EQ(read.GetHotKeys()[3]->m_enabled, 1u);
    EXPECT_EQ(read.GetHotKeys()[3]->m_description, "Start/Stop Recording");
    const CEncoder* ogg = read.GetEncoders()[1].get();
    ASSERT_NE(ogg, nullptr);
    // The second encoder starts with one parameter line, and the one added above makes two.
    EXPECT_EQ(ogg->GetParams().size(), 2u);
    EXPECT_EQ(ogg->GetIconId(), 298);
    EXPECT_EQ(read.GetMainLogFont().lfFaceName, "DejaVu Sans");
    EXPECT_NE(read.GetUserToolbars().Find("Jazz"), nullptr);
}

TEST(AppSettings, StoredHotKeysAreMatchedByPositionAndHigherOnesStay)
{
    // The number in the element's name decides the place. HotKey3 fills entry 3 although its
    // command and id fit no default there, and entry 2 keeps its default because the file does not
    // mention it.
    CAppSettings settings;
    QString body = "<HotKey3 Key=\"65\" modifier=\"2\" Cmd=\"Other\" id=\"99\" enabled=\"0\"/>";
    body += "<HotKey20 Key=\"66\" modifier=\"1\" Cmd=\"Gone\" id=\"98\" enabled=\"1\"/>";
    WriteSettingsFile(settings, body);
    settings.Load();
    EXPECT_EQ(settings.GetHotKeys()[2]->m_cmd, "MuteSound");
    const auto& stored = *settings.GetHotKeys()[3];
    EXPECT_EQ(stored.m_cmd, "Other");
    EXPECT_EQ(stored.m_key, 65u);
    EXPECT_EQ(stored.m_modifier, 2u);
    EXPECT_EQ(stored.m_id, 99u);
    EXPECT_EQ(stored.m_enabled, 0u);
    // With 14 hot keys the entries run from 0 to 13, so HotKey20 has no place in the list. Saving
    // must still leave its element in the file instead of dropping what it does not know.
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(ReadAll(settings.GetSettingsFilePath()).contains("<HotKey20"));
}

TEST(AppSettings, PlainValuesKeepTheirPlaceAndRecordsMoveToTheEnd)
{
    CAppSettings settings;
    settings.Load();
    // The first save lays down the order of the elements. Only the second one, with a changed
    // volume, shows whether an existing element is updated where it stands or is added again.
    ASSERT_TRUE(settings.Save());
    settings.SetVolume(77);
    ASSERT_TRUE(settings.Save());
    const QString text = QString::fromUtf8(ReadAll(settings.GetSettingsFilePath()));
    EXPECT_LT(text.indexOf("<TheBigOne>"), text.indexOf("<Volume>77</Volume>"));
    // Volume is searched with its closing bracket so that longer names beginning the same way do
    // not match. PeakMeterMain is searched without one, as attributes may follow the name.
    EXPECT_LT(text.indexOf("<Volume>"), text.indexOf("<PeakMeterMain"));
    EXPECT_LT(text.indexOf("<LeaveRecordingsInTrackList>"), text.indexOf("<PeakMeterMain"));
    EXPECT_LT(text.indexOf("<Encoders>"), text.indexOf("<HotKey0"));
    // A second Volume element would mean that the new value was appended beside the old one.
    EXPECT_EQ(text.count("<Volume>"), 1);
}

// Where covers go and whether they are saved are two values; older files hold one for both.
TEST(AppSettings, CoverSavingValuesDoNotOverwriteEachOther)
{
    CAppSettings older;
    WriteSettingsFile(older, "<AutoSaveAlbumCovers>2</AutoSaveAlbumCovers>");
    // The file has only the one element, so its 2 has to serve for both values.
    older.Load();
    EXPECT_EQ(older.GetAutoSaveAlbumCovers(), 2u);
    EXPECT_EQ(older.GetAutoSaveAlbumCoversFolder(), 2u);

    // The two are now set apart, to 1 and 0. If the folder were still derived from the other value
    // after the save, it would come back as 0.
    older.SetAutoSaveAlbumCoversFolder(1);
    older.SetAutoSaveAlbumCovers(0);
    ASSERT_TRUE(older.Save());
    CAppSettings read;
    read.Load();
    EXPECT_EQ(read.GetAutoSaveAlbumCoversFolder(), 1u);
    EXPECT_EQ(read.GetAutoSaveAlbumCovers(), 0u);
}

TEST(AppSettings, AFailedWriteIsReportedAndKeepsTheModifiedFlag)
{
    CReports reports;
    CAppSettings settings;
    settings.Load();
    // This save must work, so that a settings file exists which can then be taken away.
    ASSERT_TRUE(settings.Save());
    settings.SetVolume(12);
    settings.SetModified();
    // A folder where the file should be: the file cannot be replaced.
    ASSERT_TRUE(QFile::remove(settings.GetSettingsFilePath()));
    // Creates a folder with the very name of the settings file, which makes the next save fail.
    ASSERT_TRUE(QDir().mkpath(settings.GetSettingsFilePath()));
    EXPECT_FALSE(settings.Save());
    // The flag stays set because the new volume is not on disk. Clearing it would make the change
    // look stored.
    EXPECT_TRUE(settings.IsModified());
    EXPECT_TRUE(reports.Has("L_MESS_FAILED_SAVE_SETTINGS"));
}

TEST(AppSettings, AMalformedFileIsReportedKeptAsideAndTheOtherFilesStay)
{
    CReports reports;
    CAppSettings settings;
    settings.EnsureFolders();
    // Cut off inside the end tag, so the text is not well-formed although the volume before the
    // break looks complete.
    const QByteArray damaged = "<AppSettings><Volume>3</Vol";
    ASSERT_TRUE(WriteAll(settings.GetSettingsFilePath(), damaged));
    // Two neighbours of the damaged file, the list of websites and another profile. Neither may be
    // lost or rewritten because of the damage.
    ASSERT_TRUE(WriteAll(DataFolder() + "websites.txt", "Radio|http://radio.example/|\n"));
    ASSERT_TRUE(WriteAll(DataFolder() + "app_settings_Work.xml", SettingsXml("<Volume>9</Volume>").toUtf8()));

    settings.Load();
    // Set aside at once: the next start does not meet it again.
    EXPECT_TRUE(reports.Has("L_MESS_DAMAGED_SETTINGS_KEPT"));
    EXPECT_FALSE(QFileInfo::exists(settings.GetSettingsFilePath()));
    // The 3 from the readable part is not used: a damaged file gives no values at all, and the
    // lists below get their defaults.
    EXPECT_EQ(settings.GetVolume(), 0u);
    EXPECT_EQ(settings.GetHotKeys().GetCount(), 14);
    EXPECT_EQ(settings.GetEncoders().size(), 3u);
    ASSERT_EQ(settings.GetNetworks().size(), 1u);

    ASSERT_TRUE(settings.AddWebsite("News", "http://news.example/", true));
    ASSERT_TRUE(settings.Save());
    // Exactly one copy may be set aside, and the comparison below wants it byte for byte as it
    // was, so that its content can still be recovered.
    const QStringList aside = QDir(DataFolder()).entryList({"*.damaged"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadAll(DataFolder() + aside.first()), damaged);
    EXPECT_TRUE(ReadAll(DataFolder() + "websites.txt").contains("radio.example"));
    EXPECT_TRUE(ReadAll(DataFolder() + "app_settings_Work.xml").contains("<Volume>9</Volume>"));
    CAppSettings again;
    again.Load();
    // The site from the untouched file and the one added after the damage make two.
    EXPECT_EQ(again.GetNetworks().size(), 2u);
}

TEST(AppSettings, TheOlderProductsFileIsTakenOverOnce)
{
    CAppSettings settings;
    settings.EnsureFolders();
    const QString older = settings.GetFolders().GetOldSettingsFile();
    // The case means something only if the older file lies elsewhere; with equal paths nothing
    // would be taken over.
    ASSERT_NE(older, settings.GetSettingsFilePath());
    ASSERT_TRUE(WriteAll(older,
                         SettingsXml("<Volume>55</Volume><DatebasePath>C:\\Old\\Database\\</DatebasePath>"
                                     "<ProxyPassword>old</ProxyPassword>")
                             .toUtf8()));
    // Returns true when something was taken over. The values are in this object straight away,
    // since the volume is checked without a Load in between.
    EXPECT_TRUE(settings.MoveOldSettings());
    EXPECT_EQ(settings.GetVolume(), 55u);
    // The older file's path is not carried over; the default below the present data folder is used
    // instead.
    EXPECT_EQ(settings.GetDatabasePath(), DataFolder() + "Database/");
    const QByteArray taken = ReadAll(settings.GetSettingsFilePath());
    EXPECT_TRUE(taken.contains("<Volume>55</Volume>"));
    EXPECT_FALSE(taken.contains("<ProxyPassword>"));

    CAppSettings next;
    // The older file was dealt with by the first object, so a second call reports that there was
    // nothing to take over.
    EXPECT_FALSE(next.MoveOldSettings());
    next.Load();
    EXPECT_EQ(next.GetVolume(), 55u);
    EXPECT_EQ(next.GetProxyPassword(), "old");
}

TEST(AppSettings, ProfilesAreSavedOpenedAndTheirNamesMadeSafe)
{
    CReports reports;
    CAppSettings settings;
    settings.Load();
    // The first settings file gets 10 and the profile Work gets 20, so the volume tells later
    // which file was read.
    settings.SetVolume(10);
    ASSERT_TRUE(settings.Save());
    settings.SetVolume(20);
    // The given name gets the common prefix, and its .xml is not added twice.
    ASSERT_TRUE(settings.SaveAsProfile("Work.xml"));
    EXPECT_EQ(settings.GetSettingsFilePath(), DataFolder() + "app_settings_Work.xml");
    // The slashes are removed and the dots stay: "../../etc/evil" becomes "....etcevil", a plain
    // file name in the data folder. The call succeeds under that name.
    EXPECT_TRUE(settings.SaveAsProfile("../../etc/evil"));
    EXPECT_EQ(QFileInfo(settings.GetSettingsFilePath()).absolutePath() + "/", DataFolder());
    // Nothing is left of this name once its slashes are gone, so it is refused with a message.
    EXPECT_FALSE(settings.SaveAsProfile("///"));
    EXPECT_TRUE(reports.Has("L_MESS_INVALID_PROFILE_NAME"));

    CAppSettings other; // the last profile saved is current at the next start
    other.Load();
    EXPECT_EQ(other.GetProfiles().GetCurrent().m_fileName, "app_settings_....etcevil.xml");
    other.GetProfiles().LoadList(DataFolder());
    ASSERT_NE(other.GetProfiles().FindByName("Work"), nullptr);
    bool notified = false;
    other.SetProfileLoadedHandler([&] { notified = true; });
    // Never saved, so opening Work has to replace this 33 by the 20 stored there.
    other.SetVolume(33);
    EXPECT_TRUE(other.OpenProfile("Work"));
    EXPECT_TRUE(notified);
    EXPECT_EQ(other.GetVolume(), 20u);
    EXPECT_FALSE(other.OpenProfile("Nobody"));
    // Reset, as the flag is still true from the first opening and would hide whether the handler
    // ran again.
    notified = false;
    EXPECT_TRUE(other.OpenProfile("Work")); // already current: nothing happens
    EXPECT_FALSE(notified);
}

TEST(AppSettings, AssignmentCopiesWhatTheSettingsDialogEdits)
{
    CAppSettings live;
    live.Load();
    live.SetModified();
    // An assignment from another object clears the modified flag, as seen further down. Assigning
    // an object to itself must leave it alone, or an unsaved change would be forgotten.
    live = live;
    EXPECT_TRUE(live.IsModified());

    CAppSettings copy;
    copy = live;
    copy.SetMaxStreams(3);
    // The compressor gain and the timer get 99 in the copy but 1 and 5 in the live object, so the
    // result shows which side won. After the assignment back, live keeps its own two, while the
    // number of streams and the hot key come from the copy.
    copy.GetCustomCompressor(0)->m_gain = 99;
    copy.GetShutdownTimer().m_durationMins = 99;
    copy.GetHotKeys()[0]->m_key = 0x41;
    live.GetCustomCompressor(0)->m_gain = 1;
    live.GetShutdownTimer().m_durationMins = 5;
    live = copy;
    EXPECT_FALSE(live.IsModified());
    EXPECT_EQ(live.GetMaxStreams(), 3);
    EXPECT_EQ(live.GetHotKeys()[0]->m_key, 0x41u);
    EXPECT_FLOAT_EQ(live.GetCustomCompressor(0)->m_gain, 1);
    EXPECT_EQ(live.GetShutdownTimer().m_durationMins, 5);
}

TEST(AppSettings, SmallDerivedValues)
{
    CAppSettings settings;
    settings.SetVolumeDownStep(7);
    // Both steps travel in one number: down in the upper 16 bits, up in the lower. With 7 down and
    // the default 5 up that is 458752 + 5 = 458757.
    EXPECT_EQ(settings.GetHotKeyVolumeStep(), (7u << 16) | 5u);
    settings.SetRecordButtonAction(0);
    EXPECT_EQ(settings.GetRecordButtonActionText(), "");
    // An empty language name does not count as a change.
    settings.SetLanguageFile("");
    EXPECT_FALSE(settings.IsLanguageChanged());
    settings.SetLanguageFile("deutsch.lng");
    EXPECT_TRUE(settings.IsLanguageChanged());
    settings.SetCreateMetadataLog(2);
    EXPECT_EQ(settings.GetMetadataLogExtension(), ".xml");
    settings.SetEqualizerValues("3,-2,5");
    int bands[10] = {};
    // Room for two gains only: the third number of the text is left out, and the result is how
    // many were written, not how many the text holds.
    EXPECT_EQ(settings.GetEqualizerValues(bands, 2), 2);
    EXPECT_EQ(bands[1], -2);
    // A chosen preset plays with its own gains, not flat.
    settings.SetEqualizerValues("Rock");
    int rock[10] = {};
    EXPECT_EQ(settings.GetEqualizerValues(rock, 10), 10);
    EXPECT_EQ(std::vector<int>(rock, rock + 10), std::vector<int>({4, 2, -3, -5, -2, 2, 5, 6, 6, 6}));
    int few[3] = {};
    EXPECT_EQ(settings.GetEqualizerValues(few, 3), 3);
    EXPECT_EQ(few[2], -3);
    settings.SetEqualizerValues("No such preset");
    // Filled with 9 so that a write of zeros would show: an unknown preset must leave the caller's
    // array as it was.
    int untouched[2] = {9, 9};
    settings.GetEqualizerValues(untouched, 2);
    EXPECT_EQ(untouched[0], 9);
    settings.SetProxyServer("");
    settings.SetProxyUserName("");
    settings.SetProxyPort("");
    EXPECT_FALSE(settings.HasProxy());
    EXPECT_EQ(settings.GetSplitTimeValue(), 0);
}

// Without a file nothing is read: values set before the first load stay, even those a file without them would
// empty or zero.
TEST(AppSettings, AFirstStartReadsNoValues)
{
    CAppSettings settings;
    settings.SetProxyServer("proxy.example");
    settings.SetTreeOffset(40);
    settings.Load();
    EXPECT_FALSE(QFileInfo::exists(settings.GetSettingsFilePath()));
    EXPECT_EQ(settings.GetProxyServer(), "proxy.example");
    EXPECT_EQ(settings.GetTreeOffset(), 40);
    // The lists are still filled with their defaults, although no file was read.
    EXPECT_EQ(settings.GetEncoders().size(), 3u);
}

// The update date is what the "added since" query compares: it must come back as the same day, also from the
// two-digit years of older files (read as 1930 to 2029).
TEST(AppSettings, StationsUpdateDateKeepsItsCentury)
{
    CAppSettings settings;
    settings.SetStationsUpdateDate(QDate(2024, 1, 15));
    EXPECT_EQ(settings.GetStationsUpdateDate(), "1/15/2024");
    EXPECT_EQ(settings.ReadStationsUpdateDate(), QDate(2024, 1, 15));
    // 29 and 30 stand on either side of the edge: 29 is read as 2029 and 30 as 1930. Years of four
    // digits are taken as written, and a text that is no date gives a null QDate.
    const struct
    {
        const char* stored;
        QDate read;
    } cases[] = {
        {"1/15/24", QDate(2024, 1, 15)}, {"12/31/99", QDate(1999, 12, 31)}, {"7/4/29", QDate(2029, 7, 4)},
        {"7/4/30", QDate(1930, 7, 4)},   {"11/2/2023", QDate(2023, 11, 2)}, {"", QDate()},
        {"not a date", QDate()},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.stored);
        settings.SetStationsUpdateDate(QString::fromLatin1(entry.stored));
        EXPECT_EQ(settings.ReadStationsUpdateDate(), entry.read);
    }
}
