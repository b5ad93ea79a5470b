#include "uiframework/bars/menu_bar.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QToolBar>

#include "uiframework/menus/menu_resources.h"

namespace {

// The application's style with keyboard navigation of the menu bar by Alt switched on.
class CMenuBarStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// Watches the application's keys apart from the bar itself: Qt's bar installs and removes itself as an application
// filter while Alt is down, which would take a filter of the same object with it.
class CMenuBar::CF10Filter : public QObject
{
public:
    explicit CF10Filter(CMenuBar* bar)
        : QObject(bar)
        , m_bar(bar)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_bar->FilterF10(watched, event); }

private:
    CMenuBar* m_bar;
};

CMenuBar::CMenuBar(QWidget* parent)
    : QMenuBar(parent)
{
    setNativeMenuBar(false);
    auto* style = new CMenuBarStyle;
    style->setParent(this);
    setStyle(style);
    m_f10Filter = new CF10Filter(this);
    qApp->installEventFilter(m_f10Filter);
}

CMenuBar::~CMenuBar()
{
    qApp->removeEventFilter(m_f10Filter);
}

bool CMenuBar::LoadMenuResource(int menuId)
{
    QMenu menu;
    if (!::LoadMenuResource(menuId, menu))
        return false;
    clear();
    for (QAction* action : menu.actions()) {
        if (QMenu* popup = action->menu()) {
            popup->setParent(this, popup->windowFlags());
            addMenu(popup);
        }
    }
    return true;
}

QToolBar* CMenuBar::MakeBand(QWidget* parent)
{
    auto* band = new QToolBar(parent);
    band->setObjectName(QStringLiteral("MenuBar"));
    band->addWidget(this);
    return band;
}

bool CMenuBar::IsInMenuMode() const
{
    return activeAction() != nullptr;
}

bool CMenuBar::FilterF10(QObject* watched, QEvent* event)
{
    // F10 alone works as Alt alone does: Qt's menu bar watches Alt on its window; give it the same keys.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier && widget && widget->window() == window() &&
            !key->isAutoRepeat()) {
            // Qt's bar arms on an Alt shortcut override and toggles on the Alt release that follows; it lets go
            // of any other key, F10's own release included, so both go together when F10 comes up.
            if (event->type() == QEvent::KeyPress) {
                m_f10Down = true;
            } else if (m_f10Down) {
                m_f10Down = false;
                // An Alt key event reports its modifiers with Alt's own bit flipped, so the press that reads
                // as "Alt held" is made without the bit.
                QKeyEvent arm(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
                QApplication::sendEvent(window(), &arm);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
                QApplication::sendEvent(window(), &release);
            }
            return true;
        }
    }
    return false;
}
