// The tooltip of one of the program's buttons: its text, whether it shows, and its look. Tips are plain tooltips
// at most kMaxTipWidth pixels wide: longer lines wrap at word ends. A balloon look is remembered but draws as any
// other tip.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QEvent;
class QFont;
class QWidget;

class CToolTipState
{
public:
    static constexpr int kMaxTipWidth = 400;

    // The lines of a tip in `font`, none wider than `maxWidth` unless a single word is; the text's own line
    // breaks are kept.
    static QStringList WrapLines(const QString& text, const QFont& font, int maxWidth = kMaxTipWidth);

    // A null text is ignored.
    void SetText(const QString& text, bool activate);
    // Only a tooltip that has a text is switched.
    void Activate(bool activate);
    // False (nothing shown) when the tip is off or empty.
    bool Show(QWidget* owner, const QPoint& globalPos) const;
    // For an owner's event(): true when `event` was the tooltip request, now answered.
    bool HandleEvent(QWidget* owner, QEvent* event) const;

    QString m_text;
    bool m_active = false;
    bool m_balloon = false;
};
