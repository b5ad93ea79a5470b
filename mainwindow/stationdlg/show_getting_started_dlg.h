// The getting-started text on the metadata dialog's page, with a button that files the sample stations of
// "sample_favs.txt" (stations of the shipped catalogue) into the favourites.
#pragma once

#include "mainwindow/stationdlg/show_metadata_dlg.h"

class CShowGettingStartedDlg : public CShowMetadataDlg
{
    Q_OBJECT
public:
    explicit CShowGettingStartedDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void BuildSummary(QString& page) override;
    void AddSampleFavorites() override;
    // The sample stations of the list file that are in the catalogue are marked as favourites; answers how many.
    static int AddSampleFavoritesFrom(const QString& listFile);
};
