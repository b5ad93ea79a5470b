// The content controls of the tray popups: each owns one inner window that fills its popup. Measure tells the size
// the content wants (false while it cannot tell yet, and the popup asks again); Create makes the inner window as a
// child of the popup; SetContent puts the text in. HTML controls navigate to a text that is a "file://" address and
// load any other text as HTML; static controls show plain text, the HTML static control rich text. UI thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

class CHtmlCtrl;
class QLabel;
class QWidget;

namespace TRAY_MESSAGE {

// True for a content that is a page's "file://" address (any case), false for HTML, which may name files inside.
bool IsPageAddress(const QString& text);

class CTrayCtrl
{
public:
    virtual ~CTrayCtrl();
    // The base wants no size of its own. Never waits: a content that cannot tell its size yet answers false.
    virtual bool MeasureContent(const QString& text, QSize& size);
    // Measures a content that has just finished loading, without waiting for it: `done` gets the size once known.
    // False when there is nothing to measure that way.
    virtual bool MeasureLoaded(std::function<void(const QSize& size)> done);
    virtual bool Create(const QRect& rect, QWidget* parent);
    virtual void SetContent(const QString& text);
    QWidget* GetWindow() const { return m_window; }

protected:
    // The inner window before Create: made by the subclass, owned here until the popup takes it as its child.
    void SetWindow(QWidget* window);

    QPointer<QWidget> m_window;
};

class CTrayStaticCtrl : public CTrayCtrl
{
public:
    CTrayStaticCtrl();
    void SetContent(const QString& text) override;

protected:
    QLabel* Label() const;
};

// Rich text in a label: measures what the text needs at its width.
class CTrayPPHtmlStaticCtrl : public CTrayStaticCtrl
{
public:
    CTrayPPHtmlStaticCtrl();
    bool MeasureContent(const QString& text, QSize& size) override;
};

class CTrayHtmlCtrl : public CTrayCtrl
{
public:
    CTrayHtmlCtrl();
    // The scroll size of the document's body as last measured; false before the page has been measured.
    bool MeasureContent(const QString& text, QSize& size) override;
    // Asks the loaded page for its body's scroll size.
    bool MeasureLoaded(std::function<void(const QSize& size)> done) override;
    bool Create(const QRect& rect, QWidget* parent) override;
    void SetContent(const QString& text) override;
    CHtmlCtrl* GetHtml() const;

private:
    QSize m_measured;
};

// The track-information window's page: after each measure, once the page is there, its expand link and status
// line get their texts in the current language, and the keyboard focus goes back to the main window.
class CTrayHtmlInfoCtrl : public CTrayHtmlCtrl
{
public:
    bool MeasureContent(const QString& text, QSize& size) override;
    bool MeasureLoaded(std::function<void(const QSize& size)> done) override;
    // The scripts of the page step, their texts quoted as script strings.
    static QStringList PageStepScripts(const QString& toggleText, const QString& statusText);
    // Puts the texts of the current language into the loaded page; nothing while it loads.
    void RunPageStep();
};

// The new-song notification: its size is the popup's own (the page is not measured). Its page has menu 220 on
// its picture and no menu elsewhere.
class CTrayHtmlToolTipCtrl : public CTrayHtmlCtrl
{
public:
    CTrayHtmlToolTipCtrl();
    bool MeasureContent(const QString& text, QSize& size) override;
    bool MeasureLoaded(std::function<void(const QSize&)>) override { return false; }
};

class CTrayHtmlCurrentlyPlayingCtrl : public CTrayHtmlCtrl
{
public:
    bool MeasureContent(const QString& text, QSize& size) override;
    bool MeasureLoaded(std::function<void(const QSize&)>) override { return false; }
};

} // namespace TRAY_MESSAGE
