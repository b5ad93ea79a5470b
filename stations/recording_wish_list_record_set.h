// Table RecWishList of the station database: the recording wish list. A wish is stored with its option block in
// the artist ("<CR>Air"); every value is bound, so quotes in texts taken from stream titles mean nothing to the
// statements. After each statement that ran the application is told to reload its wish list; a failure is
// reported ("<context>\n\nReason: ...") and answers false.
#pragma once

#include "stations/wish_table_record_set.h"

class CRecordingWishListRecordSet : public CWishTableRecordSet
{
public:
    explicit CRecordingWishListRecordSet(dao::CDaoDatabase* database = nullptr);
    // On another database file than the settings' station database (an import reads an older file this way).
    explicit CRecordingWishListRecordSet(const QString& databasePath);

    // Stores the wish unless a record wish (action none, 'R' or 'V') already matches its artist and title
    // exactly: then false, nothing stored and nothing shown. `reload`: the application reloads its list.
    bool AddWish(const CRecordingWish* wish, bool reload);
    // Writes the wish's block again from its letters, then its artist and title into its row (by ID).
    bool UpdateWish(CRecordingWish* wish);
    bool DeleteWish(const CRecordingWish* wish);
    // Every row, or with a filter song the wishes on exactly its artist or title; errors are shown.
    bool GetWishes(CBaseWishList<CRecordingWish>& list);

    static bool CreateTable(const QString& path, QString* error = nullptr);

    CRecordingWish m_wish;
    // The filter song.
    QString m_filterArtist;
    QString m_filterTitle;

protected:
    dao::CDaoSql GetDefaultSQL() override;

private:
    void Changed(bool reload);
};
