// The navigation bar a browser view shows above its page when asked: one band of fourteen buttons (back, forward,
// stop, refresh, home, search, favourites, print, text size, source, options, find, save, properties) whose
// commands go to the owning view as WM_COMMAND. The address and links bands are options the program switches
// off; no band but the buttons is built.
#pragma once

#include <QtWidgets/QToolBar>

class CUIHtmlView;

class CWebBrowserCoolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit CWebBrowserCoolBar(QWidget* parent = nullptr);
    ~CWebBrowserCoolBar() override;

    // Band options, set before Create.
    void SetNavigationBand(bool on) { m_navigationBand = on; }
    void SetAddressBand(bool on) { m_addressBand = on; }
    void SetLinksBand(bool on) { m_linksBand = on; }
    // Back and Forward get drop-down menus of the view's history.
    void SetHistoryMenus(bool on) { m_historyMenus = on; }
    bool HasNavigationBand() const { return m_navigationBand; }
    bool HasAddressBand() const { return m_addressBand; }
    bool HasLinksBand() const { return m_linksBand; }
    bool HasHistoryMenus() const { return m_historyMenus; }

    // Makes the bar a child of `view` (whose window gets the commands) with control id `id` and builds its bands.
    bool Create(CUIHtmlView* view, int id);

    // The button of a command; null when the bar has none.
    QAction* GetButton(int commandId) const;
    // Enables the buttons as the view's commands allow.
    void UpdateButtons(const CUIHtmlView& view);

    // The picture of image-list index `index` (24 x 24), drawn from the desktop's standard icons.
    static QIcon ButtonImage(int index);

protected:
    virtual bool CreateBands();

private:
    void SendCommand(int commandId);

    CUIHtmlView* m_view = nullptr;
    bool m_navigationBand = true;
    bool m_addressBand = true;
    bool m_linksBand = true;
    bool m_historyMenus = false;
};
