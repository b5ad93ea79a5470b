// The text box of the search dialog: a history of searches, each entry showing its search text with the search
// icon and carrying the whole search (catalogue, field, text). The history is kept in the profile section
// "CUIODComboBox\cbSearch" in the searches' stored form, at most 50 entries, one entry per search text (the first
// search of a text keeps its catalogue and field). UI thread only.
#pragma once

#include "mainwindow/navtree/search_item.h"
#include "uiframework/lists/ui_od_combo_box.h"

class CSearchComboBox : public CUIODComboBox
{
public:
    static constexpr int kHistoryCount = 50;

    explicit CSearchComboBox(QWidget* parent = nullptr);
    ~CSearchComboBox() override;

    void InitControl() override;
    void AddToHistory(const QString& text, int image = 0, bool select = false) override;
    QString GetItemText(int index) const override;
    void LoadHistory(int count) override;
    void SaveHistory(int count) override;

    void AddSearch(const CSearchItem& search, bool select);
    // The search of an entry; the default search for an index without entry.
    CSearchItem GetSearch(int index) const;
    // The entry whose search text is exactly `text`; -1 when none.
    int FindSearch(const QString& text) const;

private:
    bool m_saving = false;
    int m_searchIcon = -1;
};
