// Asks for a station's stream address (or a .pls playlist file) when the person drops or passes something the main
// panel cannot open directly: OK adds it as a new station, Play (1114) plays it now without storing it. The caller
// may preset the location; an empty one takes an address or local path from the clipboard.
#pragma once

#include "uiframework/base_dlg.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CNewStationURLDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 201;
    static constexpr int kLocationId = 1031;
    static constexpr int kBrowseId = 1113;
    static constexpr int kPlayId = 1114;
    static constexpr int kTitleId = 1110;
    static constexpr int kMessageId = 1200;
    static constexpr int kPictureId = 1111;

    explicit CNewStationURLDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // A clipboard text is taken as the location only when it is a web address or a local path.
    static bool IsLocationText(const QString& text);

    QLineEdit* GetLocationBox() const { return m_location; }
    QPushButton* GetPlayButton() const { return m_play; }
    QPushButton* GetBrowseButton() const { return m_browse; }

    QString m_locationText;

protected:
    // Play: the location as it stands, ended with kPlayId.
    virtual void OnPlay();
    virtual void OnBrowse();
    // The area left of the buttons where a derived dialog shows a picture; hidden here.
    QWidget* GetPictureArea() const { return m_pictureArea; }
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;

private:
    QLineEdit* m_location = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_play = nullptr;
    QWidget* m_pictureArea = nullptr;
};
