// The station dialogs as the program's lists, tree and panel open them by default: each function runs its dialog
// modally on the caller's copy and answers whether the person pressed OK.
#pragma once

class CStation;
class QWidget;

namespace stationdlg {

// Properties of `edited`; `listed`, when given, is the directory's version the dialog compares with at once.
bool EditStationProperties(QWidget* parent, CStation& edited, const CStation* listed);
// A new station; `addToFavorites` takes the dialog's choice.
bool EditNewStation(QWidget* parent, CStation& station, bool& addToFavorites);

} // namespace stationdlg
