// The base of the generated HTML panels (the information panel, the now-playing panels): once a page is complete
// it runs the panel's three page steps (texts, layout, look) and nothing of the host's own document-complete
// handling, and it applies the look parts of the settings (CHtmlColor) to the loaded page.
//
// Every page operation does nothing while no document is loaded, and a missing element or style rule changes
// nothing. The look is applied by scripts that the panel does not wait for; they reach the page in order, before
// any later operation of the panel.
#pragma once

#include "uiframework/browser/html_ctrl.h"

class CHtmlColor;

class CHtmlBaseCtrl : public CHtmlCtrl
{
    Q_OBJECT
public:
    explicit CHtmlBaseCtrl(QWidget* parent = nullptr);
    ~CHtmlBaseCtrl() override;

    virtual void OnPageLayout() { }
    // Chooses how the part reaches the page: the body's style, a style-sheet rule or the element with the
    // part's id.
    virtual void ApplyPart(const CHtmlColor& part);
    virtual void ApplyPartToBody(const CHtmlColor& part);
    virtual void ApplyPartToElement(const CHtmlColor& part);
    // Edits the first rule of each style sheet whose selector holds the part's selector (any case): only the
    // colour properties the rule already has, and the background picture where the part may have one.
    virtual void ApplyPartToRule(const CHtmlColor& part);
    // The property (written with or without its colon, "left:") of the first rule of each sheet whose selector
    // holds `selector` gets `value`, when the rule has the property.
    virtual void SetRuleProperty(const QString& selector, const QString& property, const QString& value);
    virtual void OnPageTexts() { }
    virtual void OnPageLook() { }

    // How many pages completed in this panel so far (each completion runs the three page steps once).
    int GetPageLoads() const { return m_pageLoads; }

    void OnDocumentReady(const QString& url) override;
    // What a completed page runs: the page's texts, layout and look.
    virtual void OnPageComplete();

protected:
    // Writes one part's values into the style of the body (`element` empty) or of the element with that id.
    void ApplyPartToStyle(const CHtmlColor& part, const QString& element, bool body);
    // Runs a look script without waiting; nothing without a document.
    void RunLookScript(const QString& script);

private:
    int m_pageLoads = 0;
};
