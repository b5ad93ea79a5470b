// Every stored setting of CAppSettings, once: its element in the settings file, its type, how a load reads it,
// its default and whether the settings object makes plain accessors for it. The order is the order in which a
// save writes the elements, so a file written for the first time holds them in this order.
//
// Types: Text; Bool (stored "true"/"false"); UInt (unsigned decimal); Int (signed decimal); Record (one element
// whose attributes are the record's fields, written by CAppSettings itself).
// Reads: Keep       a missing or empty element keeps the current value;
//        Straight   the element's text, a missing element empties the value;
//        NonEmpty   taken only when the stored text is not empty;
//        NoUnderscore  as NonEmpty, and only when the text holds no "_";
//        Zeroed     a number that a missing element sets to 0;
//        NonZero    a number taken only when it is not 0;
//        Secret     a password: kept in the secret store, never in the file (an older file's clear-text value is
//                   taken once and moved to the store at the next save); its default is stored nowhere.
// Accessors: Std makes Get<Name>, Set<Name> (and Is<Name> for booleans); Own means CAppSettings writes its own.
#pragma once

#define KV_APP_SETTINGS(X) \
    X(TheBigOne, Int, Keep, 0, Std) \
    X(ScheduleDefaultAction, UInt, Keep, 0, Std) \
    X(FadeRecordings, Bool, Keep, false, Std) \
    X(FadeSplitDelays, Bool, Keep, true, Std) \
    X(AutoSaveAlbumCovers, UInt, Keep, 0, Std) \
    X(AutoSaveAlbumCoversFolder, UInt, Keep, 0, Std) \
    X(AutoSaveAlbumCoverYesNo, Bool, Keep, false, Std) \
    X(RecordingPath, Text, NonEmpty, u"", Std) \
    X(TVRecordingPath, Text, NonEmpty, u"", Std) \
    X(TrayToolTips, Bool, Keep, true, Std) \
    X(TrayIcon, Bool, Keep, true, Std) \
    X(PeakMeter, Bool, Keep, true, Std) \
    X(AlbumCover, Bool, Keep, true, Std) \
    X(SlidingTrayWindow, Bool, Keep, true, Std) \
    X(PresetsShowNames, Bool, Keep, true, Std) \
    X(AllowMultipleStreams, Bool, Keep, true, Std) \
    X(TrackListing, Bool, Keep, true, Std) \
    X(HotKeysEnabled, Bool, Keep, false, Std) \
    X(CloseToTray, Bool, Keep, false, Std) \
    X(GroupStations, Bool, Keep, false, Std) \
    X(ShowInfoPanel, Bool, Keep, false, Std) \
    X(WinAmpDSPPlugin, Text, Straight, u"", Std) \
    X(WinAmpVisPlugin, Text, Straight, u"", Std) \
    X(ProxyUserName, Text, Straight, u"", Std) \
    X(ProxyPassword, Text, Secret, u"", Std) \
    X(ProxyServer, Text, Straight, u"", Std) \
    X(ProxyPort, Text, Straight, u"", Std) \
    X(RecFolderName, UInt, Keep, 1, Std) \
    X(PresetsTextLen, UInt, Keep, 15, Std) \
    X(OverwriteRecordedTracks, Bool, Keep, false, Std) \
    X(CheckForUpdates, Bool, Keep, false, Std) \
    X(VersionChecked, Text, Straight, u"", Std) \
    X(AlbumCoverSize, UInt, NonZero, 2, Std) \
    X(DatebasePath, Text, NonEmpty, u"", Own) \
    X(ReconnectAfterTimeouts, Bool, Keep, true, Std) \
    X(AutoRotateInterval, UInt, Keep, 10, Std) \
    X(LanguageFile, Text, NonEmpty, u"english.lng", Own) \
    X(Volume, UInt, Keep, 0, Std) \
    X(RecDateFormat, Text, NonEmpty, u"%B_%d_%Y_%H_%M", Std) \
    X(SplitTime, Text, NonEmpty, u"", Std) \
    X(RecFileFormat, Text, NonEmpty, u"", Std) \
    X(SingleClickMuteVolume, Bool, Keep, true, Std) \
    X(MinRecSize, Text, NonEmpty, u"", Own) \
    X(CoverArtFolder, Text, Straight, u"", Std) \
    X(LyricsFolder, Text, Straight, u"", Own) \
    X(FlatControlButtons, Bool, Keep, true, Std) \
    X(TreeOffset, Int, Zeroed, 0, Std) \
    X(LogoOffset, Int, Zeroed, 0, Std) \
    X(HorzOffset, Int, Zeroed, 0, Std) \
    X(HorzOffset2, Int, Zeroed, 0, Std) \
    X(Hour24Clock, Bool, Keep, false, Std) \
    X(ToolTipMinimize, Bool, Keep, true, Std) \
    X(HtmlMain, Text, NonEmpty, u"", Std) \
    X(TVExternal, Bool, Keep, false, Std) \
    X(ShowTracks, Bool, Keep, false, Std) \
    X(MaxStreams, Int, Keep, 8, Std) \
    X(ExternalTVApp, Text, NonEmpty, u"wmplayer.exe", Std) \
    X(DownloadLyrics, Bool, Keep, true, Std) \
    X(BufferQuickRecordOnly, Bool, Keep, false, Std) \
    X(StationsUpdateDate, Text, Straight, u"", Std) \
    X(Database1, Bool, Keep, false, Own) \
    X(DatabaseChecked, Bool, Keep, false, Std) \
    X(ShowTrayOSTip, Bool, Keep, true, Std) \
    X(LastFMScrobbling, Bool, Keep, false, Std) \
    X(LastFMUserName, Text, NonEmpty, u"", Std) \
    X(LastFMPassword, Text, Secret, u"", Std) \
    X(LastFMRadioHost, Text, NonEmpty, u"https://ws.audioscrobbler.com", Std) \
    X(LastFMScrobbleHost, Text, NonEmpty, u"https://post.audioscrobbler.com", Std) \
    X(UseFlashMap, Int, Keep, -1, Std) \
    X(SaveStreams, Bool, Keep, false, Std) \
    X(RecordNativeFormat, Bool, Keep, false, Std) \
    X(UseRecordingBuffer, Bool, Keep, true, Std) \
    X(UseExternalBrowser, Bool, Keep, false, Std) \
    X(ShowRecordingButton, Bool, Keep, false, Std) \
    X(RecFolderMaxChars, Text, NoUnderscore, u"100", Own) \
    X(TopPanel, Bool, Keep, true, Std) \
    X(CachePlaylistFiles, Bool, Keep, true, Std) \
    X(MaxStationsList, UInt, Keep, 1000, Std) \
    X(EqualizerValues, Text, Straight, u"", Std) \
    X(NetworkDeleted, Bool, Keep, false, Std) \
    X(GradientMeters, Bool, Keep, true, Std) \
    X(RokuTitle, Text, NonEmpty, u"title=", Std) \
    X(RokuStreamEntry, Text, NonEmpty, u"stream_entry_0=", Std) \
    X(ShowMetaDataStations, Bool, Keep, true, Std) \
    X(SendUsageData, Bool, Keep, false, Std) \
    X(UseOnlineDatabase, Bool, Keep, true, Std) \
    X(NetTimeout, Int, Keep, 20, Std) \
    X(PeakMeterMain, Record, Keep, 0, Own) \
    X(PeakMeterPanel, Record, Keep, 0, Own) \
    X(DoNotRecordTrackExists, Bool, Keep, false, Std) \
    X(ShowRecordingsExplorer, Bool, Keep, true, Std) \
    X(SaveCoverArtNotEmbedded, Bool, Keep, false, Std) \
    X(SaveLyricsNotEmbedded, Bool, Keep, false, Std) \
    X(CheckForStationUpdate, Bool, Keep, true, Std) \
    X(AutoScrollLyrics, Record, Keep, 0, Own) \
    X(DefaultEncoder, Text, Straight, u"", Own) \
    X(ShutdownTimer, Record, Keep, 0, Own) \
    X(BackupFolder, Text, Straight, u"", Std) \
    X(BackupFileFormat, Text, NonEmpty, u"APPNAME_Backup_YYYY-MM-DD-hhmm", Std) \
    X(ShowTagStationName, Bool, Keep, false, Std) \
    X(InternalPlayerMultiStream, Bool, Keep, false, Std) \
    X(ShowAllFavsRootFolder, Bool, Keep, false, Std) \
    X(RandomPlay, Bool, Keep, false, Std) \
    X(ContinuousPlay, Bool, Keep, true, Std) \
    X(ExcludeSystemTray, Bool, Keep, false, Std) \
    X(DisableDragDropStationList, Bool, Keep, false, Std) \
    X(MouseWheelChangesVolume, UInt, Keep, 0, Std) \
    X(HotKeyVolumeStep, UInt, Keep, 0x50005, Std) \
    X(DownloadCoverArtLocalFiles, UInt, Keep, 1, Std) \
    X(RecordButtonAction, UInt, Keep, 3, Std) \
    X(HtmlInfoPanelSettings, Record, Keep, 0, Own) \
    X(HtmlCurrentlyPlayingSettings, Record, Keep, 0, Own) \
    X(BassCompressorLow, Record, Keep, 0, Own) \
    X(BassCompressorMedium, Record, Keep, 0, Own) \
    X(BassCompressorHigh, Record, Keep, 0, Own) \
    X(WinampEmulation, Bool, Keep, false, Std) \
    X(FadeMusicFiles, Bool, Keep, true, Std) \
    X(CreateMetadataLog, UInt, Keep, 0, Std) \
    X(LeaveRecordingsInTrackList, Bool, Keep, false, Std) \
    X(BassCompressorCustom1, Record, Keep, 0, Own) \
    X(BassCompressorCustom2, Record, Keep, 0, Own) \
    X(BassCompressorCustom3, Record, Keep, 0, Own) \
    X(DatabasePassword, Text, Secret, u"tolbex", Std)

// Elements written after the key table, in this order: the lists, the main font (only while it names a face),
// the hot keys "HotKey0", "HotKey1"... and the user toolbars. "NetworkWebsites" is only ever read.
inline constexpr char16_t kSettingAlbumCovers[] = u"AlbumCovers";
inline constexpr char16_t kSettingEncoders[] = u"Encoders";
inline constexpr char16_t kSettingMainFont[] = u"MainFont";
inline constexpr char16_t kSettingHotKeyPrefix[] = u"HotKey";
inline constexpr char16_t kSettingUserToolbars[] = u"UserToolbars";
inline constexpr char16_t kSettingNetworkWebsites[] = u"NetworkWebsites";

// Language keys of the settings.
namespace lk {
inline constexpr char L_MESS_FAILED_LOAD_SETTINGS[] = "L_MESS_FAILED_LOAD_SETTINGS";
inline constexpr char L_MESS_FAILED_SAVE_SETTINGS[] = "L_MESS_FAILED_SAVE_SETTINGS";
inline constexpr char L_MESS_FAILED_CREATE_FOLDER[] = "L_MESS_FAILED_CREATE_FOLDER";
inline constexpr char L_MESS_FAILED_SAVE_PASSWORD[] = "L_MESS_FAILED_SAVE_PASSWORD";
inline constexpr char L_MESS_DAMAGED_SETTINGS_KEPT[] = "L_MESS_DAMAGED_SETTINGS_KEPT";
inline constexpr char L_MESS_MAXIMUM_WEBSITES[] = "L_MESS_MAXIMUM_WEBSITES";
inline constexpr char L_MESS_INVALID_PROFILE_NAME[] = "L_MESS_INVALID_PROFILE_NAME";
inline constexpr char ID_RECORD_CURRENT_SONG[] = "ID_RECORD_CURRENT_SONG";
inline constexpr char ID_RECORD_CONTINOUSLY_SPLIT[] = "ID_RECORD_CONTINOUSLY_SPLIT";
inline constexpr char ID_RECORD_CONTINOUSLY[] = "ID_RECORD_CONTINOUSLY";
inline constexpr char ID_SETTINGS_COMPRESSOR_SOFT[] = "ID_SETTINGS_COMPRESSOR_SOFT";
inline constexpr char ID_SETTINGS_COMPRESSOR_MEDIUM[] = "ID_SETTINGS_COMPRESSOR_MEDIUM";
inline constexpr char ID_SETTINGS_COMPRESSOR_HARD[] = "ID_SETTINGS_COMPRESSOR_HARD";
} // namespace lk
