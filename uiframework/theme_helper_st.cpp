#include "uiframework/theme_helper_st.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QWidget>

HTHEME CThemeHelperST::OpenThemeHandle(QWidget* window, const QString&) const
{
    return window ? window->style() : QApplication::style();
}

int CThemeHelperST::DrawThemedBackground(HTHEME theme, QWidget* window, QPainter* painter, int, int state,
                                         const QRect& rect, const QRect& clip) const
{
    if (!theme || !painter)
        return 1;
    painter->save();
    if (!clip.isNull())
        painter->setClipRect(clip);
    if (window && window->parentWidget())
        painter->fillRect(rect, window->parentWidget()->palette().window());
    QStyleOptionButton option;
    if (window)
        option.initFrom(window);
    option.rect = rect;
    option.state |= QStyle::State_Raised;
    if (state == 2)
        option.state |= QStyle::State_MouseOver;
    if (state == 3)
        option.state |= QStyle::State_Sunken;
    if (state == 4)
        option.state &= ~QStyle::State_Enabled;
    else
        option.state |= QStyle::State_Enabled;
    theme->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, painter, window);
    painter->restore();
    return 0;
}
