// One station search: the catalogue it looks in (1 radio, 2 TV, 3 both), the station field (a search-in code) and
// the text. Its stored form is "kind|field|text"; a stored text without "|" is a bare search text and leaves kind
// and field as they were. Plain value, any thread.
#pragma once

#include <QtCore/QString>

class CSearchItem
{
public:
    // Catalogues.
    static constexpr unsigned kRadio = 1;
    static constexpr unsigned kTV = 2;
    static constexpr unsigned kBoth = 3;
    // Search-in codes: the station field the text is looked for in.
    static constexpr unsigned kFieldGenre = 1;
    static constexpr unsigned kFieldName = 2;
    static constexpr unsigned kFieldUrl = 3;
    static constexpr unsigned kFieldNetwork = 4;
    static constexpr unsigned kFieldCountry = 6;
    static constexpr unsigned kFieldPlayed = 7;
    static constexpr unsigned kFieldDateAdded = 9;
    static constexpr unsigned kFieldRecordings = 10;
    static constexpr unsigned kFieldWebSite = 12;
    static constexpr unsigned kFieldCountryState = 13;

    CSearchItem() = default;
    CSearchItem(unsigned kind, unsigned field, const QString& text);
    virtual ~CSearchItem() = default;

    QString ToText() const;
    void FromText(const QString& text);

    unsigned m_kind = kRadio;
    unsigned m_field = kFieldName;
    QString m_text;
};
