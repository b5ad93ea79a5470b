// The pickers asked before a Last.fm station is tuned: an artist, a tag or a user, typed or taken from the
// picker's own history (each kind keeps its history apart). The caller sets the title (empty: "LastFM") and the
// initial value before showing it and reads the value after exec() answered Accepted.
#pragma once

#include "uiframework/base_dlg.h"

class CUIODComboBox;
class QLabel;

class CArtistDlg : public CBaseDlg
{
    Q_OBJECT
public:
    explicit CArtistDlg(QWidget* parent = nullptr);
    ~CArtistDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    CUIODComboBox* GetComboBox() const { return m_combo; }

    QString m_title;
    QString m_value;

public slots:
    void accept() override;

protected:
    CArtistDlg(const char* labelKey, const char* historyName, QWidget* parent);

private:
    const char* m_labelKey;
    CUIODComboBox* m_combo = nullptr;
};

// The tag picker: its own label and history.
class CTagDlg : public CArtistDlg
{
    Q_OBJECT
public:
    explicit CTagDlg(QWidget* parent = nullptr);
};

// The user picker: its own label and history.
class CUserDlg : public CArtistDlg
{
    Q_OBJECT
public:
    explicit CUserDlg(QWidget* parent = nullptr);
};
