// One entry of the recording wish list: artist, title, what to do when a song matches (record, make the station
// current, both) and how artist and title are compared. The dialog owns the entry it edits: the caller fills it
// before showing and reads it after OK. OK with both texts empty is refused and the dialog stays open; otherwise
// the entry's stored artist becomes the option block of the chosen letters followed by the artist.
#pragma once

#include <memory>

#include "stations/recording_wish.h"
#include "uiframework/base_dlg.h"

class QComboBox;
class QLabel;
class QLineEdit;

class CRecordingWishDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 205;
    static constexpr int kArtistId = 1066;
    static constexpr int kTitleId = 1067;
    static constexpr int kActionId = 1262;
    static constexpr int kActionLabelId = 1263;
    static constexpr int kCompareLabelId = 1264;
    static constexpr int kCompareId = 1265;
    static constexpr int kTitleLabelId = 1228;
    static constexpr int kArtistLabelId = 1229;

    explicit CRecordingWishDlg(QWidget* parent = nullptr);
    ~CRecordingWishDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    CRecordingWish& GetWish() { return *m_wish; }

    // The shown titles of an action letter (none and unknown letters: record only) and of a compare letter (none
    // and unknown letters: contains the text), as the lists show them.
    static QString GetActionTitle(QChar action);
    static QString GetCompareTitle(QChar compare);
    // "L_RECWISH_FOUND" with the entry's artist and title: the list holds it already.
    static void ShowAlreadyListed(QWidget* parent, const CRecordingWish& entry);

    QLineEdit* GetArtistEdit() const { return m_artist; }
    QLineEdit* GetTitleEdit() const { return m_title; }
    QComboBox* GetActionList() const { return m_action; }
    QComboBox* GetCompareList() const { return m_compare; }

protected:
    // The exclude dialog edits an entry of its own kind.
    void ReplaceWish(std::unique_ptr<CRecordingWish> wish) { m_wish = std::move(wish); }
    QLabel* GetActionLabel() const { return m_actionLabel; }

private:
    std::unique_ptr<CRecordingWish> m_wish;
    QLineEdit* m_artist;
    QLineEdit* m_title;
    QLabel* m_actionLabel;
    QComboBox* m_action;
    QComboBox* m_compare;
};
