#include "uiframework/lists/in_place_list.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include <QtCore/QAbstractListModel>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QListView>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>

#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/ui_functions.h"

namespace {

// The entries as one block of texts and ticks: a column of 100,000 distinct values fills it at once, where items
// made one by one would cost seconds.
class CChoiceModel : public QAbstractListModel
{
public:
    CChoiceModel(const std::vector<CInPlaceChoice>& choices, bool checkable, QObject* parent)
        : QAbstractListModel(parent)
        , m_checkable(checkable)
    {
        m_texts.reserve(choices.size());
        m_ticks.reserve(choices.size());
        for (const CInPlaceChoice& choice : choices) {
            m_texts.push_back(choice.text);
            m_ticks.push_back(choice.ticked ? 1 : 0);
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_texts.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= m_texts.size())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return m_texts[size_t(index.row())];
        case Qt::CheckStateRole:
            return m_checkable ? QVariant(m_ticks[size_t(index.row())] ? Qt::Checked : Qt::Unchecked) : QVariant();
        default: return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!m_checkable || role != Qt::CheckStateRole || !index.isValid() || size_t(index.row()) >= m_ticks.size())
            return false;
        m_ticks[size_t(index.row())] = value.toInt() == Qt::Checked ? 1 : 0;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (m_checkable ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    }

    bool IsTicked(int row) const { return row >= 0 && size_t(row) < m_ticks.size() && m_ticks[size_t(row)]; }
    const std::vector<QString>& Texts() const { return m_texts; }

private:
    bool m_checkable;
    std::vector<QString> m_texts;
    std::vector<char> m_ticks;
};

// The drop-down as a list under the field, not the style's menu-like popup: such a popup measures every entry
// to place itself over the current one.
class CListDropDownStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override
    {
        return hint == SH_ComboBox_Popup ? 0 : QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

} // namespace

CInPlaceList::CInPlaceList(bool checkList, QWidget* parent, const QRect& rect, int controlId, int item, int column,
                           const std::vector<CInPlaceChoice>& choices, const QString& initialText, EndHandler onEnd)
    : QComboBox(parent)
    , m_checkList(checkList)
    , m_controlId(controlId)
    , m_item(item)
    , m_column(column)
    , m_initialText(initialText)
    , m_onEnd(std::move(onEnd))
{
    setGeometry(rect);
    setMaxVisibleItems(kVisibleRows);
    if (parent)
        setFont(parent->font());
    // The sizes come from the rectangle and the widest entry: nothing measures every entry again.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* listStyle = new CListDropDownStyle;
    listStyle->setParent(this);
    setStyle(listStyle);
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    auto* entries = new CChoiceModel(choices, checkList, this);
    setModel(entries);
    if (checkList)
        setItemDelegate(new QStyledItemDelegate(this)); // draws the check boxes
    view()->setMinimumWidth(GetDroppedWidth());
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    // No initial text (the filter's check list) needs no search through every entry.
    setCurrentIndex(initialText.isEmpty() ? -1 : findText(initialText));
    show();
    setFocus(Qt::OtherFocusReason);
    showPopup();
    // The popup's own filters were installed as it opened: ours goes in front again, so Escape and the ticks
    // reach it first.
    view()->removeEventFilter(this);
    view()->installEventFilter(this);
    view()->viewport()->removeEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

QStringList CInPlaceList::GetTickedTexts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (IsTicked(i))
            out << itemText(i);
    return out;
}

bool CInPlaceList::IsTicked(int entry) const
{
    const auto* entries = dynamic_cast<const CChoiceModel*>(model());
    return entries ? entries->IsTicked(entry) : itemData(entry, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CInPlaceList::ToggleEntry(int entry)
{
    if (entry < 0 || entry >= count())
        return;
    setItemData(entry, IsTicked(entry) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    if (win::HWND parent = HwndOf(parentWidget()))
        win::SendMessage(parent, lists::UM_CHECK_LIST_TOGGLED, win::WPARAM(m_controlId), win::LPARAM(entry));
}

int CInPlaceList::GetDroppedWidth() const
{
    // The longest texts by characters are measured, not all of them: a column of 100,000 values opens at once, and
    // a text far longer than the widest measured one is among them.
    const auto* entries = dynamic_cast<const CChoiceModel*>(model());
    std::vector<QString> items;
    if (!entries) {
        for (int i = 0; i < count(); ++i)
            items.push_back(itemText(i));
    }
    const std::vector<QString>& texts = entries ? entries->Texts() : items;
    // The places of the longest texts: only their lengths are moved about.
    std::vector<std::pair<qsizetype, std::uint32_t>> longest(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        longest[i] = {texts[i].size(), std::uint32_t(i)};
    const size_t measured = std::min(texts.size(), kMeasuredEntries);
    std::nth_element(longest.begin(), longest.begin() + std::ptrdiff_t(measured), longest.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (size_t i = 0; i < measured; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(texts[longest[i].second]));
    const int width = widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + metrics.horizontalAdvance(u'0');
    return std::min(width * 3 / 2, kMaxDroppedWidth);
}

bool CInPlaceList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport() && m_checkList) {
        // Ticking keeps the drop-down open: the press turns the check over, the release is swallowed.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = view()->indexAt(mouse->position().toPoint());
            if (index.isValid() && mouse->button() == Qt::LeftButton)
                ToggleEntry(index.row());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    // The popup closes on Escape as early as the shortcut check, so Escape is taken there.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched == view() && key) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Space && m_checkList && event->type() == QEvent::KeyPress) {
            ToggleEntry(view()->currentIndex().row());
            return true;
        }
        if (press->key() == Qt::Key_Escape) {
            event->accept();
            setCurrentIndex(findText(m_initialText));
            BackToParent(Qt::Key_Escape);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        setCurrentIndex(findText(m_initialText));
        BackToParent(key);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        BackToParent(key);
        return;
    }
    const bool move = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
        key == Qt::Key_Left || key == Qt::Key_Right;
    if (move && (event->modifiers() & Qt::ControlModifier)) {
        BackToParent(key);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CInPlaceList::hidePopup()
{
    QComboBox::hidePopup();
    // The drop-down closed: the edit ends.
    if (!m_ended)
        BackToParent(m_lastKey);
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        EndEdit();
}

void CInPlaceList::BackToParent(int key)
{
    m_lastKey = key;
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    EndEdit();
}

void CInPlaceList::EndEdit()
{
    if (m_ended)
        return;
    m_ended = true;
    const QString text = currentText();
    if (view()->isVisible())
        QComboBox::hidePopup();
    if (m_onEnd)
        m_onEnd(m_item, m_column, text, m_lastKey);
    hide();
    deleteLater();
}
