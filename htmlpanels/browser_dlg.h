// The browser dialog: a web page, or a page of HTML text the program made, in a resizable dialog. In choose mode
// the page's pictures are laid out for picking and "Save Image" ends the dialog with the picked picture's address.
#pragma once

#include <QtCore/QString>

#include "uiframework/base_dlg.h"

class CImagesHtmlView;
class QPushButton;

class CBrowserDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 229;
    static constexpr int kViewId = 1169;

    explicit CBrowserDlg(QWidget* parent = nullptr);
    ~CBrowserDlg() override;

    // Set before the dialog runs: an address, else a text to show; and whether a picture is to be picked.
    QString m_url;
    QString m_html;
    bool m_chooseMode = false;
    // After OK in choose mode: the picked picture's address.
    QString GetChosenValue() const { return m_chosen; }

    bool OnInitDialog() override;
    void OnOK();
    CImagesHtmlView* GetView() const { return m_view; }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    CImagesHtmlView* m_view = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_chosen;
};
