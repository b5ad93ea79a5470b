/*
 * Keeps the Qt entries of an editable combo box in step with records held in m_records. AddItem
 * makes a record, shows its column 0 as the entry's text and stores the record's raw pointer in
 * the entry's data, where painting, searching and the text getters find it. LoadHistory fills the
 * list from the profile once, until ReloadHistory clears m_historyLoaded, and SaveHistory writes
 * nothing for a history that was not loaded. Opening the popup triggers the load, and letters
 * typed there travel through eventFilter to OnCharToItem.
 */
#include "uiframework/lists/ui_od_combo_box.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>

#include "platform/win/message_target.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_frame_wnd.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"
#include "uiframework/ui_visual_settings.h"
#include "uiframework/widget_ids.h"

namespace {

// The entry's data under this role is a bare void pointer to its record; m_records owns the
// record, so the two must be cleared together.
constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kImageTextGap = 6;
constexpr int kColumnGap = 4;
constexpr int kListWidthMargin = 40;
constexpr int kMinItemHeight = 16;

int ControlIdOf(const QWidget* widget)
{
    // A widget without the property gives an invalid variant, which converts to 0, the same answer
    // as for a null widget.
    return widget ? widget->property(kControlIdProperty).toInt() : 0;
}

} // namespace

// Paints an entry as the box draws its records: colours of column 0 (highlight when selected), the entry's image,
// then the column texts each in its span, bold for a record with a bold font.
class CUIODComboBox::CDelegate : public QStyledItemDelegate
{
public:
    // The box is the delegate's parent and deletes it, so the m_box reference does not outlive its
    // target while the popup can paint.
    explicit CDelegate(CUIODComboBox& box)
        : QStyledItemDelegate(&box)
        , m_box(box)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CUIComboBoxData* record = m_box.GetItemRecord(index.row());
        // An entry added through plain QComboBox calls carries no record and is painted the way Qt
        // does it.
        if (!record)
            return QStyledItemDelegate::paint(painter, option, index);
        const bool selected = option.state & QStyle::State_Selected;
        const QColor fill = selected ? ColorRefToQColor(lists::GetSysColor(lists::COLOR_HIGHLIGHT))
                                     : ColorRefToQColor(record->GetBackColor(0));
        const QColor ink = selected ? ColorRefToQColor(lists::GetSysColor(lists::COLOR_HIGHLIGHTTEXT))
                                    : ColorRefToQColor(record->GetTextColor(0));
        painter->save();
        // A colour that converts to an invalid QColor falls back to the palette, here for the fill
        // and below for the text.
        painter->fillRect(option.rect, fill.isValid() ? fill : option.palette.base().color());
        QRect text = option.rect;
        if (m_box.m_imageListMade) {
            if (record->m_image >= 0 && record->m_image < int(m_box.m_images.size())) {
                const QPixmap image = m_box.m_images[record->m_image].pixmap(m_box.m_iconSize);
                painter->drawPixmap(option.rect.left() + 1, option.rect.top(), image);
            }
            // The text moves right even when this record has no valid image, so all entries line
            // up: with 16-pixel icons it starts 16 + 6 = 22 pixels in.
            text.setLeft(option.rect.left() + m_box.m_iconSize.width() + kImageTextGap);
        }
        if (const std::optional<QFont> font = record->GetCellFont(0))
            painter->setFont(*font);
        else
            painter->setFont(option.font);
        painter->setPen(ink.isValid() ? ink : option.palette.text().color());
        DrawColumns(*painter, *record, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int textHeight = QFontMetrics(m_box.font()).height();
        // The tallest of three needs wins: with a text height of 15 and 16-pixel icons it is
        // max(15, 18, 16) = 18.
        size.setHeight(std::max({textHeight, m_box.m_iconSize.height() + 2, kMinItemHeight}));
        return size;
    }

private:
    void DrawColumns(QPainter& painter, const CUIComboBoxData& record, const QRect& area) const
    {
        // Only columns with a positive width count, and separate spans are used from two such
        // columns on. In both branches the first empty part ends the record's text.
        int widthColumns = 0;
        for (int width : m_box.m_columnWidths)
            widthColumns += width > 0 ? 1 : 0;
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        if (widthColumns < 2) {
            for (int column = 0; column < kColumnCount - 1; ++column) {
                const QString part = record.GetTextPart(column);
                if (part.isEmpty())
                    break;
                painter.drawText(area, flags, part);
            }
            return;
        }
        int start = area.left();
        // The loop ends one short of the array because it also reads the width of column + 1: with
        // 11 columns the last index touched is 10.
        for (int column = 0; column < kColumnCount - 1; ++column) {
            const QString part = record.GetTextPart(column);
            if (part.isEmpty())
                break;
            const int width = m_box.m_columnWidths[column];
            // A column without a width takes the rest of the row. Starting at 22 with a width of
            // 50, the text ends at 72, the separator stands at 74 if the next column has a width,
            // and the next text starts at 76.
            const int end = width > 0 ? start + width : area.right();
            painter.drawText(QRect(QPoint(start, area.top()), QPoint(end, area.bottom())), flags, part);
            if (m_box.m_columnWidths[column + 1] > 0) {
                painter.save();
                painter.setPen(Qt::black);
                painter.drawLine(end + 2, area.top(), end + 2, area.bottom());
                painter.restore();
            }
            start = end + kColumnGap;
        }
    }

    CUIODComboBox& m_box;
};

CUIODComboBox::CUIODComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_iconSize(GetUIVisualSettings().m_smallIconWidth, GetUIVisualSettings().m_smallIconHeight)
{
    // This has to come before lineEdit() is used below, since a box that is not editable has no
    // line edit and returns null.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setItemDelegate(new CDelegate(*this));
    // The list's own keyboard search would race the box's type-ahead; the box answers the letters itself.
    view()->installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so code that
    // selects an entry and wants the same effect calls OnSelChange itself, as LoadHistory does.
    connect(this, &QComboBox::activated, this, &CUIODComboBox::OnSelChange);
}

CUIODComboBox::~CUIODComboBox()
{
    // The QComboBox part is still whole here, so entries and selection can be read. An override in
    // a derived class is not reached, because that part of the object is already gone.
    CUIODComboBox::SaveHistory(lists::kComboHistoryCount);
}

void CUIODComboBox::SetProfileSection(const QString& name)
{
    // An empty name leaves the section empty, which makes both LoadHistory and SaveHistory return
    // at once.
    m_section = name.isEmpty() ? QString() : QString::fromLatin1(lists::kComboHistorySectionPrefix) + name;
}

void CUIODComboBox::SetNotifyParentOnEnter(bool on)
{
    // The main window is told only when the setting goes from off to on; repeating the call with
    // true posts nothing more.
    if (on && !m_editHook) {
        if (CUIApp* app = GetUIApp(); app && app->GetMainWnd())
            win::PostMessage(HwndOf(app->GetMainWnd()), lists::UM_COMBO_EDIT_HOOKED, win::WPARAM(ControlIdOf(this)), 0);
    }
    m_editHook = on;
}

void CUIODComboBox::InitControl()
{
    m_imageListMade = true;
    setIconSize(m_iconSize);
}

int CUIODComboBox::AddIcon(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    m_imageListMade = true;
    m_images.push_back(icon);
    // The index is the position in m_images. Nothing removes images, not even ResetContent, so an
    // index once handed out keeps its meaning.
    return int(m_images.size()) - 1;
}

int CUIODComboBox::AddIconResource(int iconResourceId)
{
    return AddIcon(LoadResourceIcon(iconResourceId));
}

CUIComboBoxData* CUIODComboBox::CreateItem(const QString& text, int image)
{
    auto record = std::make_unique<CUIComboBoxData>();
    record->m_text = text;
    record->m_image = image;
    // Column 0 grows to the widest text seen and never shrinks, not even in ResetContent.
    // showPopup sizes the list from these widths.
    m_columnWidths[0] = std::max(m_columnWidths[0], TextWidth(record->GetTextPart(0)));
    m_records.push_back(std::move(record));
    // The pointer survives later additions, since the vector moves its unique_ptrs and not the
    // records; it dies with ResetContent or the box.
    return m_records.back().get();
}

int CUIODComboBox::AddItem(const QString& text, int image)
{
    CUIComboBoxData* record = CreateItem(text, image);
    // Qt selects the first entry of an empty box; the box's callers expect no selection until one is made, and a
    // history loaded while the user types must not replace the typed text.
    const bool wasEmpty = count() == 0;
    const QString typed = currentText();
    // The edit field shows column 0, so that is the entry's display text.
    addItem(record->GetTextPart(0));
    const int index = count() - 1;
    setItemData(index, QVariant::fromValue(static_cast<void*>(record)), kRecordRole);
    if (wasEmpty) {
        setCurrentIndex(-1);
        setEditText(typed);
    }
    return index;
}

void CUIODComboBox::AddToHistory(const QString& text, int image, bool select)
{
    int index = FindString(text);
    if (index < 0)
        index = AddItem(text, image);
    if (select)
        setCurrentIndex(index);
    // On the first call the stored entries are appended behind the new one: adding "c" to a stored
    // "a", "b" gives c, a, b. LoadHistory calls back into this method for each stored text.
    LoadHistory(lists::kComboHistoryCount);
}

int CUIODComboBox::FindString(const QString& text) const
{
    // The cast is harmless because select is false, so the search changes nothing in the box.
    return const_cast<CUIODComboBox*>(this)->FindItemText(text, 0, false);
}

int CUIODComboBox::FindItemText(const QString& text, int column, bool select)
{
    for (int i = 0; i < count(); ++i) {
        QString part;
        if (GetItemText(i, column, part) && part == text) {
            if (select)
                setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

QString CUIODComboBox::GetItemText(int index) const
{
    QString text;
    GetItemText(index, 0, text);
    return text;
}

bool CUIODComboBox::GetItemText(int index, int column, QString& text) const
{
    if (const CUIComboBoxData* record = GetItemRecord(index)) {
        text = record->GetTextPart(column);
        return true;
    }
    // Reached when there is no record: an entry in range answers with its display text whatever
    // column was asked for, and an index out of range leaves text untouched.
    if (index < 0 || index >= count())
        return false;
    text = itemText(index);
    return true;
}

CUIComboBoxData* CUIODComboBox::GetItemRecord(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return static_cast<CUIComboBoxData*>(itemData(index, kRecordRole).value<void*>());
}

int CUIODComboBox::GetItemData(int index) const
{
    const CUIComboBoxData* record = GetItemRecord(index);
    return record ? record->m_value : -1;
}

int CUIODComboBox::SetItemData(int index, int value)
{
    CUIComboBoxData* record = GetItemRecord(index);
    if (!record)
        return -1;
    record->m_value = value;
    return index;
}

void CUIODComboBox::ResetContent()
{
    // Entries go before records, so that no entry still points at a freed record while Qt reacts
    // to the clearing.
    clear();
    m_records.clear();
}

void CUIODComboBox::LoadHistory(int count)
{
    if (!GetUIApp() || m_section.isEmpty() || m_historyLoaded)
        return;
    // Set before the loop because AddToHistory calls LoadHistory again; with the flag still false
    // that would recurse without end.
    m_historyLoaded = true;
    m_loading = true;
    for (int n = 1; n <= count; ++n) {
        const QString text = CUIProfile::GetProfileString(m_section, m_entryPrefix + QString::number(n));
        if (text.isEmpty())
            break;
        AddToHistory(text, 0, false);
    }
    m_currentText = CUIProfile::GetProfileString(m_section, m_currentValueName);
    if (m_restoreSelection) {
        // A remembered text that is not in the list gives -1, which becomes entry 0.
        const int index = std::max(FindString(m_currentText), 0);
        // Queued, so the selection happens after the current caller has finished. With the box as
        // context object, the call is dropped if the box is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, index] {
                setCurrentIndex(index);
                OnSelChange(index);
            },
            Qt::QueuedConnection);
    }
    m_loading = false;
}

void CUIODComboBox::ReloadHistory(int count)
{
    ResetContent();
    setEditText(QString());
    // Without this reset LoadHistory would return at once and the box would stay empty.
    m_historyLoaded = false;
    LoadHistory(count);
}

void CUIODComboBox::SaveHistory(int count)
{
    // An empty list or a history that was never read leaves the stored section as it is, instead
    // of wiping it below.
    if (!m_historyLoaded || !GetUIApp() || m_section.isEmpty() || this->count() == 0)
        return;
    CUIProfile::DeleteProfileSection(m_section);
    for (int position = 0; position < count && position < this->count(); ++position)
        CUIProfile::WriteProfileString(m_section, m_entryPrefix + QString::number(position + 1), GetItemText(position));
    if (currentIndex() >= 0)
        CUIProfile::WriteProfileString(m_section, m_currentValueName, GetItemText(currentIndex()));
}

bool CUIODComboBox::ClearText()
{
    setEditText(QString());
    if (!m_historyLoaded)
        LoadHistory(lists::kComboHistoryCount);
    return true;
}

int CUIODComboBox::OnCharToItem(QChar letter)
{
    const int items = count();
    if (items == 0)
        return -1;
    const QChar wanted = letter.toUpper();
    int start = currentIndex();
    // The search starts behind the current entry and wraps. With apple, bread, avocado and apple
    // current, "a" tries 1, then 2 and picks avocado; a second "a" tries 3 % 3 = 0 and returns to
    // apple.
    int from = start < 0 ? 0 : start + 1;
    // With nothing selected, entry 0 is selected first and the search goes on from entry 1, so
    // entry 0 stays chosen only when no later entry matches.
    if (start < 0) {
        setCurrentIndex(0);
        view()->setCurrentIndex(model()->index(0, modelColumn()));
        start = 0;
        from = 1;
    }
    for (int step = 0; step < items - 1; ++step) {
        const int index = (from + step) % items;
        if (index == start)
            break;
        QString part;
        GetItemText(index, m_typeAheadColumn, part);
        if (!part.isEmpty() && part.at(0).toUpper() == wanted) {
            setCurrentIndex(index);
            view()->setCurrentIndex(model()->index(index, modelColumn()));
            return index;
        }
    }
    return currentIndex();
}

void CUIODComboBox::showPopup()
{
    // Comes first because it may load the history, and the added entries can widen the columns
    // summed below.
    ClearText();
    int width = kListWidthMargin;
    for (int column : m_columnWidths)
        width += column;
    view()->setMinimumWidth(width);
    QComboBox::showPopup();
}

void CUIODComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Emptying the edit field on opening did not change the current index, so closing without a
    // choice brings the former entry's text back.
    const int index = currentIndex();
    setEditText(index >= 0 ? GetItemText(index) : QString());
}

bool CUIODComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return, Escape and the arrow keys have no printable text and go on to Qt; a printable
        // key is swallowed here.
        if (watched == view() && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            OnCharToItem(key->text().at(0));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CUIODComboBox::keyPressEvent(QKeyEvent* event)
{
    if (m_editHook && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        PostEnter();
    QComboBox::keyPressEvent(event);
}

void CUIODComboBox::OnSelChange(int index)
{
    if (index >= 0)
        setEditText(GetItemText(index));
}

void CUIODComboBox::PostEnter()
{
    // The key passes on; the parent learns of it after the box has handled it.
    if (const win::HWND parent = HwndOf(parentWidget()))
        win::PostMessage(parent, lists::UM_COMBO_ENTER, win::WPARAM(ControlIdOf(this)), 0);
}

int CUIODComboBox::TextWidth(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}
