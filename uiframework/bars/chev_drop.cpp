#include "uiframework/bars/chev_drop.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "uiframework/bars/flat_tool_bar.h"
#include "uiframework/widget_ids.h"

namespace {

// The name Qt gives the extension button of every tool bar.
constexpr char kExtensionButtonName[] = "qt_toolbar_ext_button";

} // namespace

CChevDrop::CChevDrop(QToolBar* bar)
    : QObject(bar)
    , m_bar(bar)
{
    setObjectName(QStringLiteral("ChevDrop"));
    m_chevron = bar->findChild<QToolButton*>(QString::fromLatin1(kExtensionButtonName), Qt::FindDirectChildrenOnly);
    if (!m_chevron)
        return;
    // Qt's own handling unfolds the whole bar into a popup; the chevron offers the missing buttons instead.
    m_chevron->disconnect(SIGNAL(clicked(bool)), nullptr, nullptr);
    m_chevron->setCheckable(false);
    connect(m_chevron, &QAbstractButton::clicked, this, [this] { ShowPopup(); });
}

CChevDrop* CChevDrop::Attach(QToolBar* bar)
{
    if (!bar)
        return nullptr;
    if (CChevDrop* existing = Find(bar))
        return existing;
    return new CChevDrop(bar);
}

CChevDrop* CChevDrop::Find(const QToolBar* bar)
{
    return bar ? bar->findChild<CChevDrop*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QToolButton* CChevDrop::GetChevron() const
{
    return m_chevron;
}

bool CChevDrop::BuildMenu(QToolBar* bar, QMenu* menu)
{
    if (!bar || !menu)
        return false;
    bool added = false;
    for (QAction* action : bar->actions()) {
        QWidget* button = bar->widgetForAction(action);
        // Qt hides the widgets of the buttons that do not fit the band; those of an action hidden on purpose have
        // no place on the bar at all.
        if (!button || !button->isHidden() || !action->isVisible())
            continue;
        if (action->isSeparator()) {
            if (added)
                menu->addSeparator();
            continue;
        }
        const int commandId = int(GetActionCommandId(action));
        QString label = action->text();
        if (label.isEmpty() && commandId != 0)
            label = CommandTipText(commandId);
        auto* toolButton = qobject_cast<QToolButton*>(button);
        if (QMenu* dropDown = toolButton ? toolButton->menu() : nullptr) {
            auto* entry = new QAction(action->icon(), label, menu);
            entry->setMenu(dropDown);
            entry->setEnabled(action->isEnabled());
            menu->addAction(entry);
        } else {
            menu->addAction(action);
        }
        added = true;
    }
    // A trailing separator is of no use either.
    while (!menu->actions().isEmpty() && menu->actions().constLast()->isSeparator())
        menu->removeAction(menu->actions().constLast());
    return added;
}

QMenu* CChevDrop::ShowPopup()
{
    if (m_menu)
        m_menu->deleteLater();
    auto* menu = new QMenu(m_bar);
    if (!BuildMenu(m_bar, menu)) {
        delete menu;
        QApplication::beep();
        return nullptr;
    }
    m_menu = menu;
    QWidget* anchor = m_chevron ? static_cast<QWidget*>(m_chevron) : static_cast<QWidget*>(m_bar);
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    return menu;
}
