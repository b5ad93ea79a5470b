/*
 * Keeps two forms of each search in an editable combo box: the entry's text is the search text
 * alone, and its kSearchRole data is the whole search in stored form. Searches come in through
 * AddToHistory and go out through GetSearch, which parses the data back. m_saving switches
 * GetItemText from the shown to the stored form while the base class saves. InitControl must run
 * before entries are added, since it sets the icon they get.
 */
#include "mainwindow/navtree/search_combo_box.h"

#include "mainwindow/navtree/nav_tree_constants.h"

namespace {

constexpr int kSearchRole = Qt::UserRole + 40;
constexpr int kItemHeight = 16;

} // namespace

CSearchComboBox::CSearchComboBox(QWidget* parent)
    : CUIODComboBox(parent)
{
    setEditable(true);
    SetProfileSection(QStringLiteral("cbSearch"));
}

CSearchComboBox::~CSearchComboBox()
{
    // Saved here in the stored form: the base's own save at its destruction would write the shown texts only, so
    // it finds the box empty.
    SaveHistory(kHistoryCount);
    ResetContent();
}

void CSearchComboBox::InitControl()
{
    m_searchIcon = AddIconResource(navtree::kIconSearch);
    CUIODComboBox::InitControl();
    setMinimumHeight(kItemHeight);
}

void CSearchComboBox::AddToHistory(const QString& text, int image, bool select)
{
    CSearchItem search;
    search.FromText(text);
    int index = FindSearch(search.m_text);
    // A text already listed is not added again: with "1|2|jazz" present, "2|1|jazz" finds that
    // entry and leaves its data alone.
    if (index < 0) {
        index = AddItem(search.m_text, image == 0 ? m_searchIcon : image);
        // Written back through ToText, so a bare text gains the defaults: "jazz" is stored as
        // "1|2|jazz".
        setItemData(index, search.ToText(), kSearchRole);
    }
    if (select)
        setCurrentIndex(index);
    LoadHistory(kHistoryCount);
}

QString CSearchComboBox::GetItemText(int index) const
{
    if (m_saving) {
        const QVariant stored = itemData(index, kSearchRole);
        if (stored.isValid())
            return stored.toString();
    }
    return CUIODComboBox::GetItemText(index);
}

void CSearchComboBox::LoadHistory(int count)
{
    CUIODComboBox::LoadHistory(std::min(count, kHistoryCount));
}

void CSearchComboBox::SaveHistory(int count)
{
    m_saving = true;
    CUIODComboBox::SaveHistory(std::min(count, kHistoryCount));
    m_saving = false;
}

void CSearchComboBox::AddSearch(const CSearchItem& search, bool select)
{
    AddToHistory(search.ToText(), 0, select);
}

CSearchItem CSearchComboBox::GetSearch(int index) const
{
    CSearchItem search;
    const QVariant stored = index >= 0 && index < count() ? itemData(index, kSearchRole) : QVariant();
    if (stored.isValid())
        search.FromText(stored.toString());
    return search;
}

int CSearchComboBox::FindSearch(const QString& text) const
{
    for (int i = 0; i < count(); ++i) {
        // Asks the base class directly, so the shown texts are compared whatever m_saving says.
        if (CUIODComboBox::GetItemText(i) == text)
            return i;
    }
    return -1;
}
