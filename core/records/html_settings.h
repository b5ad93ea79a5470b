// The look of an HTML panel: a set of parts (CHtmlColor), each stored as a child element of the layout's element,
// and for the two panels that show covers an album-cover size named "CoverArt". Reading dispatches on the element
// a value came from: a part's or the cover size's own element goes to it, every other element (the layout's own,
// "Body", a name the layout does not have) to the Body part.
#pragma once

#include <vector>

#include "core/records/album_cover.h"
#include "core/records/html_color.h"

// The album-cover size of a panel, stored under its own element name.
class CHtmlCoverArt : public CAlbumCover
{
public:
    QString GetElementName() const override { return QStringLiteral("CoverArt"); }
};

class CHtmlSettings : public CXmlSettingsObject
{
public:
    CHtmlSettings();
    CHtmlSettings(const CHtmlSettings&) = delete;
    // Copies the parts' values and the cover size; names and titles stay.
    CHtmlSettings& operator=(const CHtmlSettings& other);

    const CXmlSettingsObject* GetChildObject(int fieldIndex) const override;
    QString GetChildName(const QString&) const override { return QStringLiteral("HtmlSettting"); }
    int GetFieldCount() const override { return static_cast<int>(m_fields.size()); }
    // "@" for a part or the cover size, empty for the unnamed index 1.
    QString GetFieldName(int index) const override;
    QString GetFieldText(int) const override { return {}; }
    void SetFieldText(int, const QString&) override { }
    // A value read from a part's element goes to that part.
    int SetFieldByName(const QString& name, const QString& text, const QString& elementName) override;
    QString GetElementName() const override { return m_elementName; }

    // The language text of the layout's title; empty for the plain layout.
    QString GetTitle() const;
    // Empties `parts`, then appends the parts in display order (Body first).
    void GetParts(std::vector<CHtmlColor*>& parts) const;
    CHtmlColor* FindPart(const QString& elementName);
    CHtmlColor& GetBody() { return m_body; }
    CAlbumCover* GetCoverArt() { return m_hasCoverArt ? &m_coverArt : nullptr; }
    // Copies the values of `part` into the part named `elementName`; nothing when there is none.
    void SetPart(const QString& elementName, const CHtmlColor& part);
    // Every part's default colours back, the pictures of the parts that may have one emptied; flags, selectors
    // and the cover size stay.
    void Reset();
    void SetAllBackgroundColors(COLORREF color);
    void SetAllTextColors(COLORREF color);

protected:
    // Parts in display order, each with its default colours.
    void AddDisplayPart(CHtmlColor* part);
    void AddPart(CHtmlColor* part) { m_fields.push_back(part); }
    void AddCoverArt();

    struct CPartDefaults
    {
        CHtmlColor* part;
        QString bgColor;
        QString textColor;
    };
    std::vector<CPartDefaults> m_display;
    QString m_titleKey;

    CHtmlColor m_body;
    CHtmlCoverArt m_coverArt;
    bool m_hasCoverArt = false;
    QString m_elementName = QStringLiteral("HtmlSettings");
    // In field order; null stands for the unnamed field and for the cover size.
    std::vector<CXmlSettingsObject*> m_fields;
};

class CHtmlInfoPanelSettings : public CHtmlSettings
{
public:
    CHtmlInfoPanelSettings();
    CHtmlInfoPanelSettings& operator=(const CHtmlInfoPanelSettings& other);

    CHtmlColor m_labels;
    CHtmlColor m_values;
    CHtmlColor m_lyrics;
};

class CHtmlCurrentlyPlayingSettings : public CHtmlSettings
{
public:
    CHtmlCurrentlyPlayingSettings();
    CHtmlCurrentlyPlayingSettings& operator=(const CHtmlCurrentlyPlayingSettings& other);

    CHtmlColor m_values;
};
