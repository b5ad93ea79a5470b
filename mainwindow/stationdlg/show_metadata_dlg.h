// What the program knows about an open stream, as a small page: its title metadata (mode 1), its header tags
// (mode 2) or a summary of where it connected (mode 3). Every text that came from the stream or a playlist is
// written into the page with its HTML characters encoded, so a title is shown as text and never runs as markup.
// UI thread only; the stream is the caller's and must outlive the dialog.
#pragma once

#include "uiframework/base_dlg.h"

class CHtmlCtrl;
class CStream;
class QPushButton;

class CShowMetadataDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 366;
    static constexpr int kPageId = 1524;
    static constexpr int kSampleFavsId = 1557;
    enum EMode { kMetadata = 1, kTags = 2, kSummary = 3, kGettingStarted = 4 };

    explicit CShowMetadataDlg(QWidget* parent = nullptr);
    ~CShowMetadataDlg() override;

    void SetStream(CStream* stream, int mode);
    bool OnInitDialog() override;

    // The summary of the connection appended to `page`.
    virtual void BuildSummary(QString& page);
    virtual void AddSampleFavorites() { }

    // "&", the double quote, "<", ">", every blank and the apostrophe as entities, in that order.
    static void HtmlEncode(QString& text);
    // The page as it was handed to the browser control.
    const QString& GetPageHtml() const { return m_page; }

protected:
    CStream* m_stream = nullptr;
    int m_mode = kMetadata;
    QPushButton* m_sampleFavs = nullptr;

private:
    CHtmlCtrl* m_html = nullptr;
    QString m_page;
};
