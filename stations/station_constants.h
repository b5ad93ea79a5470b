// Names, numbers and texts of the station library, each named once.
#pragma once

#include <QtCore/QString>

namespace stations {

// Posted to the main window whenever favourite folders or a station's folder change.
constexpr unsigned UM_FAV_FOLDERS_CHANGED = 0x803B;

// The database password setting's default. The databases are SQLite files without a password; the value is kept
// for the older Jet files that an import reads, and the settings may change it.
inline const QString kDefaultDatabasePassword = QStringLiteral("tolbex");

// Favourite folders: the root folder is addressed as 1, and its stations carry -1.
constexpr int kRootFavFolder = 1;
constexpr int kRootFavoriteValue = -1;

// "Favorite <> 0" (a favourite of any folder), written as two ranges the index of the column can serve.
inline const QString kNonZeroFavorite = QStringLiteral("(Favorite < 0 OR Favorite > 0)");

// Station field values with a meaning.
inline const QString kNationalState = QStringLiteral("_National_");
inline const QString kUserImportedNetwork = QStringLiteral("User Imported");

// Status-bar texts of the TV table, shown with this status kind.
inline const QString kTVUpdateFailed = QStringLiteral("Update failed!");
inline const QString kTVDeleteFailed = QStringLiteral("Delete failed!");
constexpr int kStatusKindFailure = 2;

// A TV station list is applied at a pace a person can follow: this pause after each station.
constexpr int kTVImportPauseMs = 50;

// The genre that stands for "no genre" in the TV lists.
inline const QString kUnknownGenre = QStringLiteral("Unknown");

// Error report texts.
inline const QString kUnexpectedDatabaseError = QStringLiteral("Unexpected Database Error Occurred");
inline const QString kReasonSeparator = QStringLiteral("\n\nReason: ");

// Language keys.
inline const QString L_MESS_NO_STATION_ONLINE_DATABASE = QStringLiteral("L_MESS_NO_STATION_ONLINE_DATABASE");
inline const QString L_MENU_NOTHING_FOUND = QStringLiteral("L_MENU_NOTHING_FOUND");
inline const QString L_MESS_INCORRECT_FORMAT = QStringLiteral("L_MESS_INCORRECT_FORMAT");
inline const QString L_MESS_STATION_ADDED = QStringLiteral("L_MESS_STATION_ADDED");
inline const QString L_MESS_STATION_ALREADY_IN_DATABASE = QStringLiteral("L_MESS_STATION_ALREADY_IN_DATABASE");
inline const QString L_MESS_ADD_ONLINE_FAVORITE = QStringLiteral("L_MESS_ADD_ONLINE_FAVORITE");
inline const QString L_TITLE_ERROR = QStringLiteral("L_TITLE_ERROR");
// A station of an import left out for its address ("%s" the address), and the count of them in an import's message.
inline const QString L_MESS_ADDRESS_NOT_PLAYABLE = QStringLiteral("L_MESS_ADDRESS_NOT_PLAYABLE");
inline const QString L_MESS_STATIONS_REFUSED_ADDRESS = QStringLiteral("L_MESS_STATIONS_REFUSED_ADDRESS");

} // namespace stations
