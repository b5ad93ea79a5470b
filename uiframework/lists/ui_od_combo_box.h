// The owner-drawn combo box: an editable box whose entries are records it owns (CUIComboBoxData: a text of
// tab-separated columns, an image of the box's own image list, colours and a bold font), painted column by column.
//
// With a history name (SetProfileSection) the box keeps its entries in the profile section
// "CUIODComboBox\<name>": values "1".."n" in list order (loading stops at the first missing number) and the chosen
// text in the section's unnamed value. Saving clears the section first, so entries removed since leave nothing
// behind; a text already in the list in the same case is not added twice. The history is saved when the box goes.
//
// Opening the list empties the edit field (and loads the history when it was not loaded yet); closing it puts the
// chosen entry's text there, or leaves it empty. Typing a letter in the open list selects the next entry starting
// with it, round the list. With Enter reporting on, Enter in the edit field posts UM_COMBO_ENTER (control id, 0)
// to the box's parent. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>

#include "uiframework/lists/ui_combo_box_data.h"

class CUIODComboBox : public QComboBox
{
public:
    static constexpr int kColumnCount = 11;

    explicit CUIODComboBox(QWidget* parent = nullptr);
    ~CUIODComboBox() override;

    void SetProfileSection(const QString& name);
    QString GetProfileSection() const { return m_section; }
    void SetNotifyParentOnEnter(bool on);
    // After loading the history, select the remembered text and report the selection change.
    void SetRestoreSelection(bool on) { m_restoreSelection = on; }

    // Makes the box's own image list, so entries leave room for their pictures. Bold entries take their record's
    // bold font (CUIListCtrlData::SetBold).
    virtual void InitControl();
    // Image index in the box's own list, -1 for a null icon or a resource that does not load.
    int AddIcon(const QIcon& icon);
    int AddIconResource(int iconResourceId);

    CUIComboBoxData* CreateItem(const QString& text, int image);
    int AddItem(const QString& text, int image = -1);
    virtual void AddToHistory(const QString& text, int image = 0, bool select = false);
    virtual int FindString(const QString& text) const;
    // The first entry whose column text equals `text` exactly (case counts); -1 when none.
    int FindItemText(const QString& text, int column, bool select);
    virtual QString GetItemText(int index) const;
    bool GetItemText(int index, int column, QString& text) const;
    // The caller's number kept in the entry's record; -1 when the entry has none.
    int GetItemData(int index) const;
    int SetItemData(int index, int value);
    CUIComboBoxData* GetItemRecord(int index) const;
    void ResetContent();

    virtual void LoadHistory(int count);
    virtual void SaveHistory(int count);
    bool IsHistoryLoaded() const { return m_historyLoaded; }
    // Empties the box and its edit field and loads the stored history again (another box of the same section may
    // have written it meanwhile).
    void ReloadHistory(int count);
    virtual bool ClearText();

    // The entry selected by typing `letter` in the open list (the list's own search is replaced by this one).
    int OnCharToItem(QChar letter);

    void showPopup() override;
    void hidePopup() override;

    int m_sortColumn = 0;
    int m_typeAheadColumn = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter is reported here: the keys a person types reach the box, which hands them to its edit field directly
    // (past the field's filters), and an Enter sent to the field itself comes back here, since the field ignores
    // it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    class CDelegate;
    void OnSelChange(int index);
    void PostEnter();
    int TextWidth(const QString& text) const;

    QString m_entryPrefix;
    QString m_currentValueName;
    QString m_currentText;
    QString m_section;
    std::vector<std::unique_ptr<CUIComboBoxData>> m_records;
    std::vector<QIcon> m_images;
    bool m_imageListMade = false;
    bool m_restoreSelection = false;
    bool m_editHook = false;
    bool m_historyLoaded = false;
    bool m_loading = false;
    QSize m_iconSize;
    int m_columnWidths[kColumnCount] = {};
};
