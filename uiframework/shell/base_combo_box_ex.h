// A combo box with pictures, indents and an edit part that keeps a history of texts in the program's profile
// (section "History": "MRUHistory1".."MRUHistory<n>", read up to the first gap, and "MRU", the text selected when
// the history was saved). Enter in the edit part adds the typed text to the list (a text already there, compared
// exactly, is not added twice) and announces it with textEntered; Delete on an entry of the open list removes that
// entry; the open list is as wide as its longest text, at most 600 pixels.
//
// The owner creates the box and runs InitControl; the history is saved (50 entries) when the box goes. A derived
// box may keep its history elsewhere by overriding the three name operations; they are read once, by InitControl.
#pragma once

#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>

class CComboEditEx;

// One entry of the list. An entry with data is the data's: its text is `dataText`, and it is found by that text
// whatever the case; an entry without data is found by its own text exactly.
struct CShCMSort
{
    QVariant idList; // the shell item an address box entry stands for
    int indent = 0;
    int image = 0;
    int selectedImage = 0;
    int overlayImage = 0;
    QString text;
    QVariant data;
    QString dataText;
};

class CBaseComboBoxEx : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kHistoryCount = 50;
    static constexpr int kMaxDropDownWidth = 600;
    static constexpr int kItemTextBuffer = 4096;
    static constexpr int kAddressIconId = 12259;

    explicit CBaseComboBoxEx(QWidget* parent = nullptr);
    ~CBaseComboBoxEx() override;

    virtual QString GetProfileSection() const;
    virtual void LoadHistory(int count);
    virtual void SaveHistory(int count);
    // Selects the entry with the text; its index, or -1 without selecting anything.
    virtual int SelectItemText(const QString& text);
    // The new entry's index, or -1 when its text is already in the list.
    virtual int InsertItemRecord(const CShCMSort& record);
    virtual void AddItemText(const QString& text, int image, bool select);
    virtual int FindItemText(const QString& text) const;
    virtual void SetLastText(const QString& text);
    virtual QString GetHistoryValuePrefix() const;
    virtual QString GetLastTextValueName() const;
    virtual void SubclassEditPart();
    virtual void InitControl();
    virtual void InitImageList();
    virtual QString GetItemTextAt(int index) const;
    virtual void DeleteItemAt(int index);
    // The index in the box's pictures of the file type's small icon, found by the name alone (the disk is not
    // read); `typeName`, when given, gets the type's description.
    virtual int GetFileTypeIcon(const QString& fileName, QString* typeName = nullptr);
    virtual int GetDropDownWidth() const;

    const QString& GetLastText() const { return m_lastText; }
    void SetSelectLastOnLoad(bool select) { m_selectLastOnLoad = select; }
    const QList<QIcon>& GetImageList() const { return m_images; }
    CComboEditEx* GetEditPart() const { return m_editPart; }

    void showPopup() override;

signals:
    // A text entered with Enter in the edit part, with the box's control id; sent after it was added.
    void textEntered(const QString& text, int controlId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextEntered(const QString& text);
    QIcon Image(int index) const;

    // The names the history is kept under, read by InitControl.
    QString m_section;
    QString m_prefix;
    QString m_lastName;
    bool m_initialised = false;
    bool m_selectLastOnLoad = true;
    QList<QIcon> m_images;
    CComboEditEx* m_editPart = nullptr;
    QString m_lastText;
};
