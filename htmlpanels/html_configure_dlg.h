// "Configure": the colours and background pictures of the information panel and of the now-playing panels. The
// dialog edits its own two layouts; the caller copies the settings' layouts in before and, after OK, back. A part
// without colours of its own shows (and from then on holds) the colours of its layout's body. Text typed into the
// picture box reaches the part shown when another part or layout is chosen, and at OK. UI thread only.
#pragma once

#include "core/records/html_settings.h"
#include "uiframework/base_dlg.h"

class CColorPicker;
class CFileEditCtrl;
class QCheckBox;
class QComboBox;
class QLabel;

class CHtmlConfigureDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 364;
    static constexpr int kLayoutsLabelId = 1507;
    static constexpr int kLayoutsId = 1349;
    static constexpr int kPartsLabelId = 1508;
    static constexpr int kPartsId = 1353;
    static constexpr int kBackgroundLabelId = 1509;
    static constexpr int kBackgroundId = 1510;
    static constexpr int kTextId = 1511;
    static constexpr int kTextLabelId = 1502;
    static constexpr int kDefaultId = 1515;
    static constexpr int kApplyBackgroundId = 1516;
    static constexpr int kApplyTextId = 1517;
    static constexpr int kImageLabelId = 1518;
    static constexpr int kTransparentId = 1824;
    static constexpr int kImageId = 1846;

    explicit CHtmlConfigureDlg(QWidget* parent = nullptr);
    ~CHtmlConfigureDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    void OnLayoutChosen();
    void OnPartChosen();
    // A picker's chosen colour (`controlId` 1510 the background, 1511 the text).
    void OnColourChosen(COLORREF color, int controlId);
    void OnApplyAll(bool textColour);
    void OnTransparent();
    void OnDefault();
    void OnImageChosen(const QString& path);
    void OnOK();

    CHtmlInfoPanelSettings m_infoLayout;
    CHtmlCurrentlyPlayingSettings m_playingLayout;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    CHtmlSettings* SelectedLayout() const;
    CHtmlColor* SelectedPart() const;
    // The part's colour text, filled from the body's when the part has none.
    COLORREF PartColour(CHtmlSettings& layout, CHtmlColor& part, bool text);

    QComboBox* m_layouts;
    QComboBox* m_parts;
    CColorPicker* m_background;
    CColorPicker* m_text;
    QCheckBox* m_transparent;
    QLabel* m_imageLabel;
    CFileEditCtrl* m_image;
    CHtmlColor* m_shownPart = nullptr;
};
