/*
 * Hosts tool bars as bands in the frame's top area and keeps one record per band in m_bars, whose
 * order stands in for Qt's wherever Qt no longer tells it. AddBar installs this object as event
 * filter on the bar, so hiding a band first fixes the record order and a right click opens the
 * band menu. GetBands merges the on-screen places of shown bars with the record places of hidden
 * ones. SaveState writes that order out, and LoadState rebuilds it and hands it to ArrangeBands,
 * which moves the bars and sorts the records alike.
 */
#include "uiframework/bars/sizable_re_bar.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

struct BandLine
{
    int id = 0;
    int cx = 0;
    win::DWORD style = 0;
};

// Reads one saved band line: id and style in hexadecimal, width in decimal. Eight hex digits fit
// 32 bits, but ten decimal digits may not fit an int: "cx=9999999999" matches the pattern, fails
// in toInt and so rejects the whole line. A negative width parses here, and LoadState ignores it.
std::optional<BandLine> ParseBandLine(const QString& line)
{
    static const QRegularExpression pattern(
        QStringLiteral("^wID=([0-9A-Fa-f]{1,8}),cx=(-?[0-9]{1,10}),fStyle=([0-9A-Fa-f]{1,8})$"));
    const QRegularExpressionMatch match = pattern.match(line.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    BandLine band;
    band.id = int(match.captured(1).toUInt(&ok, 16));
    if (!ok)
        return std::nullopt;
    band.cx = match.captured(2).toInt(&ok);
    if (!ok)
        return std::nullopt;
    band.style = win::DWORD(match.captured(3).toUInt(&ok, 16));
    return ok ? std::optional<BandLine>(band) : std::nullopt;
}

} // namespace

CSizableReBar::CSizableReBar(QMainWindow* frame)
    : QObject(frame)
    , m_frame(frame)
{
}

CSizableReBar::~CSizableReBar() = default;

bool CSizableReBar::AddBar(QToolBar* bar, int controlId, const QString& name, bool alwaysShown, bool gripper, int width)
{
    if (!bar || GetBar(controlId))
        return false;
    BarInfo info;
    info.id = controlId;
    info.name = name.left(260);
    info.alwaysShown = alwaysShown;
    info.gripper = gripper;
    info.width = width;
    info.bar = bar;
    m_bars.push_back(info);
    bar->setProperty("kvBandId", controlId);
    // The id is padded to four hex digits, so 0x1A gives "Band001a". A name the owner has set
    // stays. QMainWindow::saveState tells tool bars apart by their object names.
    if (bar->objectName().isEmpty())
        bar->setObjectName(QStringLiteral("Band%1").arg(controlId, 4, 16, QLatin1Char('0')));
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setFloatable(false);
    // With the default policy a right click arrives as a ContextMenu event, which eventFilter
    // needs to see to open the band menu.
    bar->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_frame->addToolBar(Qt::TopToolBarArea, bar);
    bar->installEventFilter(this);
    // Runs after the record is stored, so a bar added while the layout is locked becomes immovable
    // at once.
    ApplyGrippers();
    ApplyBackground(bar);
    return true;
}

void CSizableReBar::SetBackground(const QPixmap& picture)
{
    m_background = picture;
    for (const BarInfo& info : m_bars)
        if (info.bar)
            ApplyBackground(info.bar);
}

void CSizableReBar::ApplyBackground(QToolBar* bar) const
{
    QPalette palette = bar->palette();
    if (m_background.isNull()) {
        // An empty palette drops the bar's own brush and lets it inherit from its parent again.
        bar->setPalette(QPalette());
        bar->setAutoFillBackground(false);
        return;
    }
    palette.setBrush(QPalette::Window, QBrush(m_background));
    bar->setPalette(palette);
    bar->setAutoFillBackground(true);
}

bool CSizableReBar::RemoveBar(int controlId)
{
    auto it =
        std::find_if(m_bars.begin(), m_bars.end(), [controlId](const BarInfo& info) { return info.id == controlId; });
    if (it == m_bars.end())
        return false;
    if (QToolBar* bar = it->bar) {
        // The filter goes first because removeToolBar hides the bar. With the filter still on,
        // that Hide event could reach KeepOrderOfHiddenBand, which replaces m_bars and would leave
        // the iterator used by the erase below dangling.
        bar->removeEventFilter(this);
        m_frame->removeToolBarBreak(bar);
        m_frame->removeToolBar(bar);
    }
    m_bars.erase(it);
    return true;
}

// Null means either an unknown id or a record whose bar has been deleted, since the records hold
// guarded pointers.
QToolBar* CSizableReBar::GetBar(int controlId) const
{
    for (const BarInfo& info : m_bars)
        if (info.id == controlId)
            return info.bar;
    return nullptr;
}

const CSizableReBar::BarInfo* CSizableReBar::FindInfo(const QToolBar* bar) const
{
    for (const BarInfo& info : m_bars)
        if (info.bar == bar)
            return &info;
    return nullptr;
}

int CSizableReBar::GetBandId(const QToolBar* bar) const
{
    const BarInfo* info = FindInfo(bar);
    return info ? info->id : 0;
}

std::vector<QToolBar*> CSizableReBar::GetBands() const
{
    // Qt keeps the order in its layout and tells it only through the places of the shown bars; a hidden bar
    // keeps its place after the bar it followed when it was added or arranged.
    std::vector<QToolBar*> order;
    for (const BarInfo& info : m_bars)
        if (info.bar)
            order.push_back(info.bar);
    // Before the frame is shown its layout has not placed the bars, so their coordinates say
    // nothing and the record order is the answer.
    if (!m_frame->isVisible())
        return order;
    std::vector<QToolBar*> shown;
    for (QToolBar* bar : order)
        if (!bar->isHidden())
            shown.push_back(bar);
    std::stable_sort(shown.begin(), shown.end(), [](const QToolBar* a, const QToolBar* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    // Hidden bars keep their slots and shown bars fill the others by position. With records A, B,
    // C, where B is hidden and C was dragged to the left of A, the result is C, B, A. Both passes
    // test isHidden, so the slots and the entries in shown match in number.
    std::vector<QToolBar*> result;
    size_t next = 0;
    for (QToolBar* bar : order) {
        if (bar->isHidden())
            result.push_back(bar);
        else
            result.push_back(shown[next++]);
    }
    return result;
}

win::DWORD CSizableReBar::GetBandStyle(const QToolBar* bar) const
{
    const BarInfo* info = FindInfo(bar);
    if (!info)
        return 0;
    win::DWORD style = 0;
    if (m_frame->toolBarBreak(const_cast<QToolBar*>(bar)))
        style |= bars::RBBS_BREAK;
    if (bar->isHidden())
        style |= bars::RBBS_HIDDEN;
    // Tells the present state: a locked layout reports no gripper even for a band added with one.
    // LoadState reads just the break and hidden bits, so this does not change the band's own
    // gripper flag.
    style |= bar->isMovable() ? bars::RBBS_GRIPPERALWAYS : bars::RBBS_NOGRIPPER;
    if (qobject_cast<const CToolBarEx*>(bar))
        style |= bars::RBBS_USECHEVRON;
    return style;
}

void CSizableReBar::ApplyGrippers()
{
    for (const BarInfo& info : m_bars)
        if (info.bar)
            info.bar->setMovable(!m_locked && info.gripper);
}

bool CSizableReBar::SetLocked(bool lock)
{
    const bool previous = m_locked;
    if (lock != m_locked) {
        m_locked = lock;
        ApplyGrippers();
    }
    return previous;
}

void CSizableReBar::ShowBand(int controlId, bool show)
{
    if (QToolBar* bar = GetBar(controlId))
        bar->setVisible(show);
}

// Puts the bands into the given order, with breaks[i] telling whether band i starts a new row.
// Both vectors must have the same length. The old breaks go first, or they would mix with the new
// ones.
void CSizableReBar::ArrangeBands(const std::vector<QToolBar*>& order, const std::vector<bool>& breaks)
{
    for (QToolBar* bar : order)
        m_frame->removeToolBarBreak(bar);
    // Adding a bar that is already in the area moves it to the end: adding each in turn gives the order.
    for (size_t i = 0; i < order.size(); ++i) {
        // A break goes in before the bar that follows it. The first band starts a row anyway, so
        // its flag is ignored.
        if (i > 0 && breaks[i])
            m_frame->addToolBarBreak(Qt::TopToolBarArea);
        // The hidden state is read before the bar is added again and put back afterwards, so
        // moving a band does not change whether it is shown.
        const bool hidden = order[i]->isHidden();
        m_frame->addToolBar(Qt::TopToolBarArea, order[i]);
        order[i]->setHidden(hidden);
    }
    // Keep the records in band order so hidden bands keep their places.
    std::stable_sort(m_bars.begin(), m_bars.end(), [&order](const BarInfo& a, const BarInfo& b) {
        // A record whose bar is not in the order compares as the end of it and so sorts behind the
        // others, keeping its relative place there.
        return std::find(order.begin(), order.end(), a.bar) < std::find(order.begin(), order.end(), b.bar);
    });
}

void CSizableReBar::SaveState(const QString& section) const
{
    CUIProfile::WriteProfileInt(section, QString::fromLatin1(bars::kRebarVersionValue), bars::kRebarStateVersion);
    CUIProfile::WriteProfileInt(section, QString::fromLatin1(bars::kRebarLockedValue), m_locked ? 1 : 0);
    QStringList lines;
    for (QToolBar* bar : GetBands()) {
        const BarInfo* info = FindInfo(bar);
        // A hidden bar, or any bar in a frame not yet shown, has no laid-out width, so the
        // recorded one is written. Id 0x1A with width 200 gives "wID=001A,cx=200" and then the
        // style.
        const int cx = bar->isHidden() || !m_frame->isVisible() ? info->width : bar->width();
        lines << QString::asprintf("wID=%04X,cx=%d,fStyle=%08X", unsigned(info->id), cx, unsigned(GetBandStyle(bar)));
    }
    CUIProfile::WriteProfileString(section, QString::fromLatin1(bars::kBandStateInfoValue), lines.join('\n'));
}

void CSizableReBar::LoadState(const QString& section)
{
    // A missing version reads as -1 and is refused like a foreign one, before anything is changed.
    if (CUIProfile::GetProfileInt(section, QString::fromLatin1(bars::kRebarVersionValue), -1) !=
        bars::kRebarStateVersion)
        return;
    // Set directly rather than through SetLocked; the ApplyGrippers call at the end puts it into
    // effect.
    m_locked = CUIProfile::GetProfileInt(section, QString::fromLatin1(bars::kRebarLockedValue), 0) != 0;
    const QString text = CUIProfile::GetProfileString(section, QString::fromLatin1(bars::kBandStateInfoValue));
    std::vector<QToolBar*> order = GetBands();
    std::vector<bool> breaks(order.size());
    std::vector<int> hidden(order.size(), -1); // -1 unchanged
    for (size_t i = 0; i < order.size(); ++i)
        breaks[i] = m_frame->toolBarBreak(order[i]);
    const QStringList lines = text.isEmpty() ? QStringList() : text.split('\n');
    for (size_t i = 0; i < order.size() && i < size_t(lines.size()); ++i) {
        // A line that does not parse, or names no band of ours, leaves the band at this place as it is.
        const std::optional<BandLine> line = ParseBandLine(lines[qsizetype(i)]);
        if (!line)
            continue;
        auto it = std::find_if(order.begin(), order.end(),
                               [this, &line](QToolBar* bar) { return GetBandId(bar) == line->id; });
        if (it == order.end())
            continue;
        // Moves the band named on line i to place i, shifting the three parallel vectors together.
        // With A, B, C and the lines C, A, the first step gives C, A, B and the second leaves A at
        // place 1. B has no line, so it slides to the end with its hidden mark still -1.
        const size_t from = size_t(it - order.begin());
        QToolBar* bar = *it;
        const int hiddenState = hidden[from];
        order.erase(it);
        hidden.erase(hidden.begin() + qsizetype(from));
        breaks.erase(breaks.begin() + qsizetype(from));
        order.insert(order.begin() + qsizetype(i), bar);
        hidden.insert(hidden.begin() + qsizetype(i), hiddenState);
        breaks.insert(breaks.begin() + qsizetype(i), (line->style & bars::RBBS_BREAK) != 0);
        hidden[i] = (line->style & bars::RBBS_HIDDEN) ? 1 : 0;
        // The width is just recorded, and a zero or negative one is dropped. SaveState writes it
        // back while the band is hidden.
        for (BarInfo& info : m_bars)
            if (info.bar == bar && line->cx > 0)
                info.width = line->cx;
    }
    // Visibility comes before ArrangeBands, which keeps the hidden state it finds. Hiding a band
    // here may reorder m_bars through the event filter, and ArrangeBands then sorts the records
    // into the loaded order.
    for (size_t i = 0; i < order.size(); ++i)
        if (hidden[i] >= 0)
            order[i]->setHidden(hidden[i] == 1);
    ArrangeBands(order, breaks);
    ApplyGrippers();
}

void CSizableReBar::BuildContextMenu(QMenu* menu, QToolBar* band)
{
    for (const BarInfo& info : m_bars) {
        if (info.name.isEmpty() || !info.bar)
            continue;
        QAction* item = menu->addAction(info.name);
        SetActionCommandId(item, win::UINT(info.id));
        item->setCheckable(true);
        item->setChecked(!info.bar->isHidden());
        item->setEnabled(!info.alwaysShown);
    }
    menu->addSeparator();
    if (m_lockText.isEmpty())
        m_lockText = bars::BarText(bars::kTextLockToolbars);
    QAction* lock = menu->addAction(m_lockText);
    SetActionCommandId(lock, bars::ID_LOCK_TOOLBARS);
    lock->setCheckable(true);
    lock->setChecked(m_locked);
    // A CToolBarEx connects its own handler to the same menu, so one click reaches both it and
    // OnContextCommand. Each acts on the ids it knows and passes over the rest.
    if (auto* toolBar = qobject_cast<CToolBarEx*>(band))
        toolBar->AppendContextMenu(menu);
    QPointer<QToolBar> target = band;
    connect(menu, &QMenu::triggered, this,
            [this, target](QAction* action) { OnContextCommand(int(GetActionCommandId(action)), target); });
}

bool CSizableReBar::OnContextCommand(int commandId, QToolBar*)
{
    if (commandId == bars::ID_LOCK_TOOLBARS) {
        SetLocked(!m_locked);
        return true;
    }
    for (const BarInfo& info : m_bars) {
        if (info.id == commandId && !info.name.isEmpty() && info.bar) {
            info.bar->setVisible(info.bar->isHidden());
            return true;
        }
    }
    // The band's own items ran through the band.
    return false;
}

// Sorts the records of the shown bars and of the one just hidden by position, while bars hidden
// earlier keep their slots. If the records are A, B, C but the user dragged B in front of A,
// hiding A makes them B, A, C, so GetBands later reports A second.
void CSizableReBar::KeepOrderOfHiddenBand(QToolBar* hidden)
{
    // Qt keeps a hidden bar's place in its layout but no longer tells it: take the order now, while the bar and
    // the others still stand where the user put them.
    std::vector<QToolBar*> placed;
    for (const BarInfo& info : m_bars)
        if (info.bar && (!info.bar->isHidden() || info.bar == hidden))
            placed.push_back(info.bar);
    std::stable_sort(placed.begin(), placed.end(), [](const QToolBar* a, const QToolBar* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    size_t next = 0;
    std::vector<BarInfo> ordered;
    for (const BarInfo& info : m_bars) {
        if (info.bar && (!info.bar->isHidden() || info.bar == hidden)) {
            const QToolBar* bar = placed[next++];
            // The new list is built aside because FindInfo still searches m_bars, which must stay
            // whole until the loop ends.
            ordered.push_back(*FindInfo(bar));
        } else {
            ordered.push_back(info);
        }
    }
    m_bars = std::move(ordered);
}

bool CSizableReBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && m_frame->isVisible()) {
        auto* band = qobject_cast<QToolBar*>(watched);
        // Hide events also come when a parent is hidden, but isHidden is true just for a bar
        // hidden itself. Without this test, hiding the frame would count as hiding its bands.
        if (band && band->isHidden() && FindInfo(band))
            KeepOrderOfHiddenBand(band);
    }
    if (event->type() == QEvent::ContextMenu) {
        auto* band = qobject_cast<QToolBar*>(watched);
        if (band && FindInfo(band)) {
            QMenu menu;
            BuildContextMenu(&menu, band);
            menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            // Consuming the event keeps it from the main window, which would otherwise open its
            // own tool bar menu.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
