/*
 * Offers theme functions in the shape of the Windows theme API and carries them out with the Qt
 * style. Each public method looks up its function by name and type in FindProc's table and calls
 * it, falling back to 0 or null when there is none. A theme handle is simply the style of the
 * window or the application, so it is borrowed and closing it frees nothing.
 */
#include "uiframework/theme_helper_st.h"

#include <cstring>

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QWidget>

namespace {

int IsAppThemed()
{
    return 1;
}

// The class list is ignored. The style stays the property of Qt, so the handle must not be used
// after that style is gone.
HTHEME OpenThemeData(QWidget* window, const QString&)
{
    return window ? window->style() : QApplication::style();
}

int CloseThemeData(HTHEME)
{
    return 0;
}

int SetWindowTheme(QWidget*, const QString&, const QString&)
{
    return 0;
}

// Answers 0 when the area was filled and 1 when nothing was drawn, as for a top-level window,
// which has no parent to take the colour from.
int DrawThemeParentBackground(QWidget* window, QPainter* painter, const QRect& rect)
{
    if (!window || !window->parentWidget() || !painter)
        return 1;
    painter->fillRect(rect, window->parentWidget()->palette().window());
    return 0;
}

// The part is ignored: whatever is asked for is drawn as a push-button panel. State 2 adds hover,
// 3 pressed, and 4 takes the enabled flag away. Any other state sets that flag, so state 1 looks
// enabled even on a disabled window.
int DrawThemeBackground(HTHEME theme, QWidget* window, QPainter* painter, int, int state, const QRect& rect)
{
    if (!theme || !painter)
        return 1;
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
    return 0;
}

struct ProcEntry
{
    const char* name;
    // The signature proc had before its type was erased. Calling it is defined only after a cast
    // back to that same type, so FindProc compares this first.
    const std::type_info& shape;
    void (*proc)();
};

// Fn is named explicitly at each use, so a function whose signature differs from its declared type
// does not compile.
template <class Fn>
ProcEntry Entry(const char* name, Fn* proc)
{
    return {name, typeid(Fn), reinterpret_cast<void (*)()>(proc)};
}

} // namespace

// True only with a full QApplication; a bare QCoreApplication, or none yet, gives false.
CThemeHelperST::CThemeHelperST()
    : m_loaded(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
{
}

CThemeHelperST::AnyProc CThemeHelperST::FindProc(const char* name, const std::type_info& shape)
{
    static const ProcEntry procs[] = {
        Entry<theme::IsAppThemedProc>("IsAppThemed", &IsAppThemed),
        Entry<theme::OpenThemeDataProc>("OpenThemeData", &OpenThemeData),
        Entry<theme::CloseThemeDataProc>("CloseThemeData", &CloseThemeData),
        Entry<theme::SetWindowThemeProc>("SetWindowTheme", &SetWindowTheme),
        Entry<theme::DrawThemeParentBackgroundProc>("DrawThemeParentBackground", &DrawThemeParentBackground),
        Entry<theme::DrawThemeBackgroundProc>("DrawThemeBackground", &DrawThemeBackground),
    };
    for (const ProcEntry& entry : procs) {
        // A null name matches nothing. A known name asked for with another signature gives null
        // rather than a pointer that would be called wrongly.
        if (name && std::strcmp(entry.name, name) == 0)
            return entry.shape == shape ? entry.proc : nullptr;
    }
    return nullptr;
}

int CThemeHelperST::IsThemingOn() const
{
    auto* proc = GetThemeProc<theme::IsAppThemedProc>("IsAppThemed");
    return proc ? proc() : 0;
}

HTHEME CThemeHelperST::OpenThemeHandle(QWidget* window, const QString& classList) const
{
    auto* proc = GetThemeProc<theme::OpenThemeDataProc>("OpenThemeData");
    return proc ? proc(window, classList) : nullptr;
}

int CThemeHelperST::CloseThemeHandle(HTHEME theme) const
{
    auto* proc = GetThemeProc<theme::CloseThemeDataProc>("CloseThemeData");
    return proc ? proc(theme) : 0;
}

int CThemeHelperST::SetThemeOfWindow(QWidget* window, const QString& subAppName, const QString& idList) const
{
    auto* proc = GetThemeProc<theme::SetWindowThemeProc>("SetWindowTheme");
    return proc ? proc(window, subAppName, idList) : 0;
}

int CThemeHelperST::DrawThemedBackground(HTHEME theme, QWidget* window, QPainter* painter, int part, int state,
                                         const QRect& rect, const QRect& clip) const
{
    auto* draw = GetThemeProc<theme::DrawThemeBackgroundProc>("DrawThemeBackground");
    if (!draw)
        return 0;
    if (!theme || !painter)
        return 1;
    // Save and restore keep the clip from leaking into the caller's painting. A null clip, such as
    // QRect(), means no clipping.
    painter->save();
    if (!clip.isNull())
        painter->setClipRect(clip);
    // Without the parent step the part is drawn on what is there.
    if (auto* parent = GetThemeProc<theme::DrawThemeParentBackgroundProc>("DrawThemeParentBackground");
        parent && window)
        parent(window, painter, rect);
    // The parent step's answer is not looked at, so a top-level window, where that step draws
    // nothing, still gets its part.
    const int result = draw(theme, window, painter, part, state, rect);
    painter->restore();
    return result;
}
