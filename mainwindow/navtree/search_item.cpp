/*
 * Turns a search into one line of text and back, splitting at the first two bars only, so the
 * search text may itself contain bars.
 */
#include "mainwindow/navtree/search_item.h"

CSearchItem::CSearchItem(unsigned kind, unsigned field, const QString& text)
    : m_kind(kind)
    , m_field(field)
    , m_text(text)
{
}

QString CSearchItem::ToText() const
{
    // The text goes in last, because a "%1" inside it would otherwise be replaced by a later
    // arg().
    return QStringLiteral("%1|%2|%3").arg(m_kind).arg(m_field).arg(m_text);
}

void CSearchItem::FromText(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('|'));
    if (first < 0) {
        m_text = text;
        return;
    }
    // Numbers as the C library reads them: leading digits, anything else 0.
    auto number = [](QStringView part) {
        unsigned value = 0;
        for (QChar c : part.trimmed()) {
            if (!c.isDigit())
                break;
            value = value * 10 + unsigned(c.digitValue());
        }
        return value;
    };
    m_kind = number(QStringView(text).left(first));
    const qsizetype second = text.indexOf(QLatin1Char('|'), first + 1);
    if (second < 0) {
        // With one bar there is no text part: "2|4" gives kind 2, field 4 and an empty text.
        m_field = number(QStringView(text).mid(first + 1));
        m_text.clear();
        return;
    }
    m_field = number(QStringView(text).mid(first + 1, second - first - 1));
    // "3|1|a|b" gives kind 3, field 1 and the text "a|b".
    m_text = text.mid(second + 1);
}
