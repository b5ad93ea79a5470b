// The open-address dialog: an address box (with the address history every address box shares) and a button whose
// menu says how to open it: as a radio station, a web site, a playlist or a folder. Two more buttons pick a
// playlist file or a folder into the box, and an address the clipboard holds is offered when it opens. After
// Accepted the caller reads the address and the kind (0 when OK was pressed without choosing one). An address
// that looks like a web page opened any other way than as a web site is asked about first. UI thread only.
#pragma once

#include <QtCore/QString>

#include "uiframework/base_dlg.h"

class CAppButton;
class CURLComboBox;
class QLabel;

class CGoURLDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 292;
    static constexpr int kAddressId = 1197;
    static constexpr int kOpenAsId = 1539;
    static constexpr int kPlaylistFileId = 1540;
    static constexpr int kFolderId = 1538;
    static constexpr int kLabelId = 1033;

    explicit CGoURLDlg(QWidget* parent = nullptr);
    ~CGoURLDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    // OK and Enter: closes unless the question about a web page was cancelled.
    void accept() override;

    // The clipboard's text when it holds an address or playlist ("http://", "https://", "mms://", ".m3u", ".wpl",
    // case-blind); empty otherwise.
    static QString AddressFromClipboard(const QString& text);

    int GetKind() const { return m_kind; }
    QString GetAddress() const { return m_addressText; }
    CURLComboBox* GetAddressBox() const { return m_address; }
    CAppButton* GetOpenAsButton() const { return m_openAs; }
    CAppButton* GetPlaylistButton() const { return m_playlistButton; }
    CAppButton* GetFolderButton() const { return m_folderButton; }
    // Where the playlist and folder buttons start: the box's folder, else the recordings folder.
    QString StartFolder(bool forFolder) const;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void OnKind(int kind);
    void OnPlaylistFile();
    void OnFolder();

    CURLComboBox* m_address;
    CAppButton* m_openAs;
    CAppButton* m_playlistButton;
    CAppButton* m_folderButton;
    QLabel* m_label;
    int m_kind = 0;
    QString m_addressText;
};
