// The about box: the program's logo from the skin folder above a page with the maker's link, the version line
// (the program's version and build, and the audio layer's version), the copyright and the language file's credit
// lines. The page is written to the temporary folder as "about.html" and shown from there; the language file's name
// is escaped into it. A logo that cannot be read leaves the picture control empty at its own size. UI thread only.
#pragma once

#include "uiframework/base_dlg.h"

class CHtmlCtrl;
class CImageDisplay;

class CAboutDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 100;
    static constexpr int kHtmlId = 1173;
    static constexpr int kLogoId = 1194;
    static constexpr int kWebSiteCommand = 1178;
    static constexpr char kPageFile[] = "about.html";
    static constexpr char kLogoFile[] = "DulvoRadio_Logo.gif";

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    // The page's text in the current language, for `languageFile` (the setting's name, with or without its
    // extension).
    static QString MakePage(const QString& languageFile);
    // The version line's audio part: our audio layer's version ("2.4").
    static QString AudioVersionText();
    // Opens the maker's web site outside.
    void OnWebSite();

    CHtmlCtrl* GetHtml() const { return m_html; }
    CImageDisplay* GetLogo() const { return m_logo; }
    QString GetPage() const { return m_page; }

private:
    CHtmlCtrl* m_html = nullptr;
    CImageDisplay* m_logo = nullptr;
    QString m_page;
};
