// The station search dialog: what to look for (a text), where (one station field) and in which catalogue (radio,
// TV or both). Every search made with it is kept in the history of its text box, which is also the list of saved
// searches the navigation tree shows under Keywords; the tree keeps one dialog object as the store and editor of
// those searches (Load/Save/Remove/EditSavedSearch). UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "mainwindow/navtree/search_item.h"
#include "uiframework/base_dlg.h"

class CSearchComboBox;
class QButtonGroup;
class QComboBox;
class QLabel;
class QGroupBox;

class CSearchDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 291;
    static constexpr int kTextId = 1355;
    static constexpr int kFieldId = 1008;
    static constexpr int kRadioId = 1335;
    static constexpr int kTVId = 1336;
    static constexpr int kBothId = 1337;
    static constexpr int kMaxSavedSearches = 100;

    explicit CSearchDlg(QWidget* parent = nullptr);
    ~CSearchDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // The saved searches of the text box's history, read anew: at most 100, up to the first empty value.
    const std::vector<CSearchItem*>& LoadSavedSearches();
    // Writes the list back as the whole history, "1".."n" in list order.
    void SaveSavedSearches();
    void RemoveSavedSearch(CSearchItem* search);
    void EditSavedSearch(const CSearchItem& search);
    void ClearSavedSearches();

    const CSearchItem& GetSearch() const { return m_search; }
    void SetSearch(const CSearchItem& search) { m_search = search; }
    CSearchComboBox& GetTextBox() const { return *m_textBox; }
    QComboBox& GetFieldList() const { return *m_fieldList; }
    // 0 radio, 1 TV, 2 both.
    int GetRadioIndex() const;

private:
    void OnHistoryChosen(int index);
    void ShowSearch(const CSearchItem& search);
    QString Section() const;

    CSearchItem m_search;
    bool m_editing = false;
    std::vector<std::unique_ptr<CSearchItem>> m_saved;
    std::vector<CSearchItem*> m_savedView;
    CSearchComboBox* m_textBox;
    QComboBox* m_fieldList;
    QButtonGroup* m_kinds;
    QLabel* m_textLabel;
    QLabel* m_fieldLabel;
    QGroupBox* m_group;
};
