/*
 * An editable combo box whose entries are a history kept in the profile. InitControl has to run
 * after construction: it fetches the profile names, attaches the edit part, fills the picture list
 * and loads the entries. Loaded and typed texts alike go through AddItemText to InsertItemRecord,
 * which refuses duplicates. Changes to the list stay in memory until the destructor writes the
 * history back.
 */
#include "uiframework/shell/base_combo_box_ex.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeDatabase>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>

#include "uiframework/resource_icons.h"
#include "uiframework/shell/combo_edit_ex.h"
#include "uiframework/ui_profile.h"
#include "uiframework/ui_visual_settings.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
constexpr int kDataTextRole = Qt::UserRole + 3;
constexpr int kIndentStep = 10;

// Entries drawn moved right by their indent.
class CIndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the left edge moves: an indent of 2 starts the entry 20 pixels further right, and
        // an entry without the role reads as 0.
        option->rect.adjust(index.data(kIndentRole).toInt() * kIndentStep, 0, 0, 0);
    }
};

} // namespace

CBaseComboBoxEx::CBaseComboBoxEx(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Enter is the edit part's: it adds the text through InsertItemRecord, never twice.
    setInsertPolicy(QComboBox::NoInsert);
    setItemDelegate(new CIndentDelegate(this));
    view()->installEventFilter(this);
}

CBaseComboBoxEx::~CBaseComboBoxEx()
{
    if (m_initialised)
        SaveHistory(kHistoryCount);
}

QString CBaseComboBoxEx::GetProfileSection() const
{
    return QStringLiteral("History");
}

QString CBaseComboBoxEx::GetHistoryValuePrefix() const
{
    return QStringLiteral("MRUHistory");
}

QString CBaseComboBoxEx::GetLastTextValueName() const
{
    return QStringLiteral("MRU");
}

void CBaseComboBoxEx::InitControl()
{
    // Kept in members because the destructor saves with them, and a virtual call made from there
    // would give this class's names, not those of a derived class.
    m_section = GetProfileSection();
    m_prefix = GetHistoryValuePrefix();
    m_lastName = GetLastTextValueName();
    SubclassEditPart();
    // Before LoadHistory, since each entry takes its picture from the list as it is inserted; with
    // the list still empty the loaded entries would have none.
    InitImageList();
    LoadHistory(kHistoryCount);
    m_initialised = true;
}

void CBaseComboBoxEx::SubclassEditPart()
{
    if (m_editPart && m_editPart->IsAttached())
        return;
    if (!lineEdit())
        return;
    // Made once and attached again when needed, so textEntered is connected a single time and one
    // Enter is not reported twice.
    if (!m_editPart) {
        m_editPart = new CComboEditEx(this);
        connect(m_editPart, &CComboEditEx::textEntered, this, &CBaseComboBoxEx::OnTextEntered);
    }
    m_editPart->Attach(lineEdit());
}

void CBaseComboBoxEx::InitImageList()
{
    const CUIVisualSettings& visual = GetUIVisualSettings();
    setIconSize(QSize(visual.m_smallIconWidth, visual.m_smallIconHeight));
    m_images.clear();
    // Index 0, the picture that loaded and typed texts ask for.
    m_images << LoadResourceIcon(kAddressIconId);
}

QIcon CBaseComboBoxEx::Image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QIcon();
}

void CBaseComboBoxEx::LoadHistory(int count)
{
    if (!QCoreApplication::instance() || m_section.isEmpty())
        return;
    for (int n = 1; n <= count; ++n) {
        const QString value = CUIProfile::GetProfileString(m_section, m_prefix + QString::number(n));
        // Values are numbered from 1 without gaps, so the first empty one ends the history: with
        // MRUHistory3 empty, MRUHistory4 is not read.
        if (value.isEmpty())
            break;
        AddItemText(value, 0, false);
    }
    m_lastText = CUIProfile::GetProfileString(m_section, m_lastName);
    if (!m_selectLastOnLoad)
        return;
    // A last text that is not in the list gives -1, and the first entry is selected instead.
    const int found = FindItemText(m_lastText);
    // Posted, as the box's owner expects the selection to come as a change after the box is set up.
    QMetaObject::invokeMethod(
        this, [this, found] { setCurrentIndex(found < 0 ? 0 : found); }, Qt::QueuedConnection);
}

void CBaseComboBoxEx::SaveHistory(int count)
{
    // A box that outlives the application object saves nothing.
    if (!QCoreApplication::instance() || m_section.isEmpty())
        return;
    // Cleared first, as loading runs to the first gap: after five entries shrink to three, the old
    // fourth and fifth would otherwise come back.
    CUIProfile::DeleteProfileSection(m_section);
    for (int i = 0; i < this->count() && i < count; ++i)
        CUIProfile::WriteProfileString(m_section, m_prefix + QString::number(i + 1), GetItemTextAt(i));
    if (currentIndex() >= 0)
        CUIProfile::WriteProfileString(m_section, m_lastName, GetItemTextAt(currentIndex()));
}

void CBaseComboBoxEx::SetLastText(const QString& text)
{
    m_lastText = text;
    // Written at once, without waiting for the destructor. Before InitControl the section is empty
    // and only the member changes.
    if (QCoreApplication::instance() && !m_section.isEmpty())
        CUIProfile::WriteProfileString(m_section, m_lastName, text);
}

int CBaseComboBoxEx::FindItemText(const QString& text) const
{
    for (int i = 0; i < count(); ++i) {
        // An entry with data is matched by its data text whatever the case, a plain one only
        // exactly: "Jazz" and "jazz" can both stand as plain entries.
        if (itemData(i, kDataRole).isValid()) {
            if (itemData(i, kDataTextRole).toString().compare(text, Qt::CaseInsensitive) == 0)
                return i;
        } else if (itemText(i) == text) {
            return i;
        }
    }
    return -1;
}

int CBaseComboBoxEx::SelectItemText(const QString& text)
{
    const int index = FindItemText(text);
    if (index >= 0)
        setCurrentIndex(index);
    return index;
}

int CBaseComboBoxEx::InsertItemRecord(const CShCMSort& record)
{
    // The text shown is the one FindItemText will compare later, so the duplicate check here and
    // later searches agree.
    const QString text = record.data.isValid() ? record.dataText : record.text;
    if (FindItemText(text) >= 0)
        return -1;
    // Adding to an editable box with nothing selected would select the new entry and replace what is typed.
    const QString typed = lineEdit() ? lineEdit()->text() : QString();
    const int before = currentIndex();
    addItem(Image(record.image), text);
    const int index = count() - 1;
    setItemData(index, record.indent, kIndentRole);
    if (record.data.isValid()) {
        setItemData(index, record.data, kDataRole);
        setItemData(index, record.dataText, kDataTextRole);
    }
    // The order matters: going back to the old index, -1 when nothing was selected, overwrites the
    // edit text, so the typed text is put back afterwards.
    if (currentIndex() != before) {
        setCurrentIndex(before);
        if (lineEdit())
            lineEdit()->setText(typed);
    }
    return index;
}

void CBaseComboBoxEx::AddItemText(const QString& text, int image, bool select)
{
    CShCMSort record;
    record.text = text;
    record.image = record.selectedImage = record.overlayImage = image;
    const int index = InsertItemRecord(record);
    // A text already listed gives -1 and is not selected even when `select` is set; SelectItemText
    // is the way to reach an existing entry.
    if (select && index >= 0)
        setCurrentIndex(index);
}

QString CBaseComboBoxEx::GetItemTextAt(int index) const
{
    // SaveHistory writes entries through this, so a longer text is cut to kItemTextBuffer - 1
    // characters in the profile.
    return itemText(index).left(kItemTextBuffer - 1);
}

void CBaseComboBoxEx::DeleteItemAt(int index)
{
    if (index >= 0 && index < count())
        removeItem(index);
}

int CBaseComboBoxEx::GetFileTypeIcon(const QString& fileName, QString* typeName)
{
    // Goes by the name alone, so the file need not exist and is not opened.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (typeName)
        *typeName = type.comment();
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    // Each type's picture once: the index of one already in the list.
    for (int i = 0; i < m_images.size(); ++i)
        if (!icon.name().isEmpty() && m_images.at(i).name() == icon.name())
            return i;
    // Added at the end so that indexes given out earlier stay valid; the first new type after
    // InitImageList gets 1.
    m_images << icon;
    return int(m_images.size()) - 1;
}

int CBaseComboBoxEx::GetDropDownWidth() const
{
    const QFontMetrics metrics(font());
    const int zero = metrics.horizontalAdvance(QStringLiteral("0"));
    if (count() == 0)
        return zero;
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With a widest text of 200, a scroll bar of 16 and a zero of 8 pixels this is 200 + 16 + 50 +
    // 8 = 274, unless kMaxDropDownWidth is less.
    return std::min(widest + scrollBar + 50 + zero, kMaxDropDownWidth);
}

void CBaseComboBoxEx::showPopup()
{
    // Measured at each opening, because entries come and go between them.
    view()->setMinimumWidth(GetDropDownWidth());
    QComboBox::showPopup();
}

bool CBaseComboBoxEx::eventFilter(QObject* watched, QEvent* event)
{
    // Delete on an entry of the open list removes that history entry; in the edit part it deletes typed text.
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const int row = view()->currentIndex().row();
        // Posted, so the row goes after the view's key event is over. With no current entry the
        // row is -1, which DeleteItemAt ignores.
        QMetaObject::invokeMethod(
            this, [this, row] { DeleteItemAt(row); }, Qt::QueuedConnection);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void CBaseComboBoxEx::OnTextEntered(const QString& text)
{
    AddItemText(text, 0, false);
    // Sent for a text already in the list too, so listeners hear of each entry. A box without the
    // id property reports 0.
    emit textEntered(text, property(kControlIdProperty).toInt());
}
