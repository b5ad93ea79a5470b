/*
 * Builds a tool bar's buttons from command records and lets the user change their text, icon size,
 * skin, font and selection. m_table holds the full set and m_shown the current buttons;
 * ReloadButtons turns m_shown into actions, with pictures that LoadImages cut from bitmap strips
 * into m_images. The setters store an option and, when asked to update, rebuild the bar, so
 * RestoreState can set several and rebuild once at the end. Embedded controls are put back after
 * each rebuild. Menu commands come in through OnCommand, and SendToOwner tells the surrounding
 * windows about changes.
 */
#include "uiframework/bars/tool_bar_ex.h"

#include <QtCore/QtEndian>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/chev_drop.h"
#include "uiframework/bars/customize_dialog.h"
#include "uiframework/lists/list_font_blob.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_frame_wnd.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

const QColor kMaskColour(255, 0, 255);

// The id on the action is what the menu's triggered handler reads back. An item not checked is
// left uncheckable, so it looks like a plain command.
QAction* AddMenuCommand(QMenu* menu, const QString& text, int commandId, bool checked = false)
{
    QAction* action = menu->addAction(text);
    SetActionCommandId(action, win::UINT(commandId));
    if (checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    return action;
}

} // namespace

CToolBarEx::CToolBarEx(QWidget* parent)
    : CFlatToolBar(parent)
{
    CChevDrop::Attach(this);
}

CToolBarEx::~CToolBarEx() = default;

// Builds the table from bare ids. An id of 0 uses up no picture, so the ids 10, 0, 11 give image 0
// to 10 and image 1 to 11, and the strip needs no gap for it. Ids beyond kMaxButtons are dropped.
bool CToolBarEx::SetButtonIds(const std::vector<int>& ids)
{
    std::vector<CToolButtonRecord> records;
    int image = 0;
    for (int id : ids) {
        if (int(records.size()) == bars::kMaxButtons)
            break;
        CToolButtonRecord record;
        record.commandId = id;
        if (id != 0)
            record.image = image++;
        // The owner may change the record through the pointer it is sent, so this comes before the
        // record is copied into the list.
        OnAdjustButton(record);
        records.push_back(record);
    }
    SetButtons(records, 0);
    return true;
}

// Replaces the table and starts over with its initially visible records. The default text option
// is remembered for ResetButtons.
void CToolBarEx::SetButtons(const std::vector<CToolButtonRecord>& records, int defaultTextOption)
{
    m_table = records;
    m_shown.clear();
    for (const CToolButtonRecord& record : m_table)
        if (record.initiallyVisible)
            m_shown.push_back(record);
    m_defaultTextOption = defaultTextOption;
    m_textOption = defaultTextOption;
    ReloadButtons();
    UpdateBandSize();
}

void CToolBarEx::SetBitmaps(const QString& smallNormal, const QString& smallHot, const QString& smallDisabled,
                            const QString& largeNormal, const QString& largeHot, const QString& largeDisabled,
                            int defaultIconOption, const QString& skin)
{
    m_skin = skin;
    if (!m_skin.isEmpty())
        m_skinNames = ListSkins();
    // Small pictures take places 0 to 2 and large ones 3 to 5, each in the order normal, hot,
    // disabled. LoadImages relies on this order.
    const QString ids[6] = {smallNormal, smallHot, smallDisabled, largeNormal, largeHot, largeDisabled};
    std::copy(std::begin(ids), std::end(ids), std::begin(m_bitmaps));
    m_defaultIconOption = defaultIconOption;
    // The update flag forces the load even when the icon option stays the same, since the bitmap
    // ids have changed.
    SetIconOptions(defaultIconOption, true);
}

// Just stores the sizes. They take effect at the next SetIconOptions that loads pictures, so set
// them before SetBitmaps.
void CToolBarEx::SetImageSizes(QSize small, QSize large)
{
    m_smallSize = small;
    m_largeSize = large;
}

// Without update the option is stored and the buttons stay as they are until the caller rebuilds
// them. With update the bar is rebuilt even if the option is the same.
void CToolBarEx::SetTextOptions(int option, bool update)
{
    if (!update && option == m_textOption)
        return;
    m_textOption = option;
    if (update) {
        ReloadButtons();
        UpdateBandSize();
    }
}

void CToolBarEx::SetIconOptions(int option, bool update)
{
    if (!update && option == m_iconOption)
        return;
    m_iconOption = option;
    setIconSize(option > 0 ? m_largeSize : m_smallSize);
    // The pictures are loaded even without update, so a later rebuild by the caller already finds
    // the right size.
    LoadImages();
    if (update) {
        ReloadButtons();
        UpdateBandSize();
    }
}

// Cuts a strip into tiles of the given size. Without a skin the id is opened directly as a
// picture; with one it is looked up in that skin. found tells a missing picture apart from one too
// narrow for a single tile, as both return an empty list.
std::vector<QPixmap> CToolBarEx::LoadStrip(const QString& skin, const QString& id, QSize size, bool* found)
{
    std::vector<QPixmap> tiles;
    *found = false;
    if (id.isEmpty())
        return tiles;
    QPixmap strip = skin.isEmpty() ? QPixmap(id) : LoadSkinBitmap(skin, id);
    // A width of zero would keep the loop below from advancing.
    if (strip.isNull() || size.width() <= 0)
        return tiles;
    *found = true;
    strip.setMask(strip.createMaskFromColor(kMaskColour));
    // A rest narrower than a tile is dropped: a strip 100 wide with tiles of 24 gives four, at 0,
    // 24, 48 and 72.
    for (int x = 0; x + size.width() <= strip.width(); x += size.width())
        tiles.push_back(strip.copy(x, 0, size.width(), std::min(size.height(), strip.height())));
    return tiles;
}

void CToolBarEx::LoadImages()
{
    const bool large = m_iconOption > 0;
    const QSize size = large ? m_largeSize : m_smallSize;
    const int first = large ? 3 : 0;
    bool found = false;
    const std::vector<QPixmap> normal = LoadStrip(m_skin, m_bitmaps[first], size, &found);
    // A skin picture that cannot be found keeps the pictures shown before.
    if (!found && !m_skin.isEmpty() && !m_images.empty())
        return;
    bool unused = false;
    const std::vector<QPixmap> hot = LoadStrip(m_skin, m_bitmaps[first + 1], size, &unused);
    const std::vector<QPixmap> disabled = LoadStrip(m_skin, m_bitmaps[first + 2], size, &unused);
    m_images.clear();
    // The normal strip decides how many icons there are. Where the hot or disabled strip is
    // shorter or missing, QIcon derives that look from the normal picture.
    for (size_t i = 0; i < normal.size(); ++i) {
        QIcon icon(normal[i]);
        if (i < hot.size())
            icon.addPixmap(hot[i], QIcon::Active);
        if (i < disabled.size())
            icon.addPixmap(disabled[i], QIcon::Disabled);
        m_images.push_back(icon);
    }
    // Passes m_images itself, so pictures appended by the hook can be used by index through
    // GetImage. The list was cleared above, so they have to be added again at each load.
    OnImageListsChanged(m_iconOption, m_images, m_skin);
}

void CToolBarEx::OnImageListsChanged(int, std::vector<QIcon>&, const QString&)
{
}

bool CToolBarEx::AddSkinIcon(const QString& skin, const QString& file, std::vector<QIcon>& images, int* index, int cx,
                             int cy)
{
    const QIcon icon = LoadSkinIcon(skin, file, cx, cy);
    if (icon.isNull())
        return false;
    images.push_back(icon);
    if (index)
        *index = int(images.size()) - 1;
    return true;
}

bool CToolBarEx::AddSkinImage(const QString& skin, const QString& file, std::vector<QIcon>& images, int* index, int cx,
                              int cy)
{
    QPixmap picture = LoadSkinBitmap(skin, file);
    if (picture.isNull())
        return false;
    // The mask is made before scaling, as smooth scaling would blend the mask colour into the
    // edges and leave pixels that no longer match it.
    picture.setMask(picture.createMaskFromColor(kMaskColour));
    images.push_back(QIcon(picture.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    if (index)
        *index = int(images.size()) - 1;
    return true;
}

bool CToolBarEx::AddResourceIcon(std::vector<QIcon>& images, int* index, int iconId, int cx, int cy)
{
    const QIcon icon = LoadResourceIcon(iconId);
    if (icon.isNull())
        return false;
    // QIcon does not enlarge pictures, so the result may be smaller than cx by cy.
    images.push_back(QIcon(icon.pixmap(cx, cy)));
    if (index)
        *index = int(images.size()) - 1;
    return true;
}

// Turns the colour table of a palette image into four greys, leaving the colour keep untouched
// whatever its alpha. Images without a table or deeper than 8 bits are refused unchanged.
bool CToolBarEx::MakeGrayPalette(QImage& image, QRgb keep)
{
    if (image.colorCount() == 0 || image.depth() > 8)
        return false;
    QList<QRgb> table = image.colorTable();
    for (QRgb& entry : table) {
        if ((entry & 0xFFFFFF) == (keep & 0xFFFFFF))
            continue;
        // The weights add up to 255, so white stays 255. Pure red gives 77 and becomes 128, while
        // pure blue gives 25 and becomes 0.
        const int luminance = (25 * qBlue(entry) + 153 * qGreen(entry) + 77 * qRed(entry)) / 255;
        const int grey = luminance < 64 ? 0 : luminance < 160 ? 128 : luminance < 224 ? 192 : 255;
        entry = qRgba(grey, grey, grey, qAlpha(entry));
    }
    image.setColorTable(table);
    return true;
}

// Puts a widget into the bar under a command id. It takes the place of that command's button if
// there is one, else goes before beforeId, else to the end. The sign of width is ignored, and 0
// means the control's preferred width.
QAction* CToolBarEx::InsertControlButton(QWidget* control, int width, int beforeId, int commandId)
{
    if (!control)
        return nullptr;
    control->setFixedWidth(std::abs(width) > 0 ? std::abs(width) : control->sizeHint().width());
    // A command that already has a place keeps it: the control goes there.
    QAction* before = FindCommandAction(commandId);
    if (!before)
        before = FindCommandAction(beforeId);
    QAction* action = before ? insertWidget(before, control) : addWidget(control);
    // True when the place was found by the command's own id, not by beforeId. The old button goes
    // after the insertion because it marks the spot.
    if (before && int(GetActionCommandId(before)) == commandId)
        removeAction(before);
    SetActionCommandId(action, win::UINT(commandId));
    // One entry per command: a control placed again replaces its earlier record, or
    // RepositionControls would insert both.
    std::erase_if(m_controls, [commandId](const CEmbeddedControl& entry) { return entry.commandId == commandId; });
    m_controls.push_back({action, beforeId, commandId});
    return action;
}

// Shows the control in its command's place, or hides it and answers false when the bar has no such
// command. Of the rectangle just the width counts, since the bar's layout sets the position.
bool CToolBarEx::PositionControl(QWidget* control, const QRect& rect, int commandId)
{
    if (!control)
        return false;
    const QAction* place = FindCommandAction(commandId);
    if (!place) {
        control->hide();
        return false;
    }
    if (widgetForAction(const_cast<QAction*>(place)) != control)
        InsertControlButton(control, rect.width(), commandId, commandId);
    control->setFont(font());
    control->show();
    return true;
}

// Puts embedded controls back after ReloadButtons has cleared the bar. Entries whose action has
// been deleted are dropped first, and controls still in the bar are left alone.
void CToolBarEx::RepositionControls()
{
    std::erase_if(m_controls, [](const CEmbeddedControl& entry) { return entry.action.isNull(); });
    for (const CEmbeddedControl& entry : m_controls) {
        QAction* action = entry.action;
        if (actions().contains(action))
            continue;
        // The command's own button gives way to its control, as when the control was first put there.
        QAction* before = FindCommandAction(entry.commandId);
        const bool replaces = before != nullptr;
        if (!before)
            before = FindCommandAction(entry.beforeId);
        insertAction(before, action); // null: at the end
        if (replaces)
            removeAction(before);
        if (QWidget* control = widgetForAction(action))
            control->show();
    }
}

QString CToolBarEx::GetBarText(const bars::CBarText& text) const
{
    return bars::BarText(text);
}

QIcon CToolBarEx::GetImage(int image) const
{
    return image >= 0 && size_t(image) < m_images.size() ? m_images[size_t(image)] : QIcon();
}

QString CToolBarEx::GetButtonText(int commandId) const
{
    return CommandLabelText(commandId);
}

QString CToolBarEx::LoadStringText(int stringId) const
{
    return LoadStringResource(win::UINT(stringId));
}

bool CToolBarEx::HasRightText(int) const
{
    return true;
}

bool CToolBarEx::IsTextOptionAvailable(int) const
{
    return true;
}

bool CToolBarEx::IsIconOptionAvailable(int) const
{
    return true;
}

// Must agree with ApplyButtonStyle: with text on the right, a command without right text shows its
// icon alone.
bool CToolBarEx::IsButtonTextHidden(int commandId) const
{
    switch (m_textOption) {
    case bars::kNoText: return true;
    case bars::kTextRight: return !HasRightText(commandId);
    default: return false;
    }
}

std::vector<int> CToolBarEx::GetShownIds() const
{
    std::vector<int> ids;
    for (const CToolButtonRecord& record : m_shown)
        ids.push_back(record.commandId);
    return ids;
}

// Changes the current selection but not m_table, so ResetButtons can still return to the defaults.
void CToolBarEx::SetShownButtons(const std::vector<CToolButtonRecord>& buttons)
{
    m_shown = buttons;
    ReloadButtons();
    UpdateBandSize();
}

// Fills the record from the table by command id, the first match winning. A separator counts as
// found and stays as it is; for an unknown id the answer is false and the record is unchanged.
bool CToolBarEx::GetButtonInfoFromTable(int commandId, CToolButtonRecord& record) const
{
    if (record.IsSeparator())
        return true;
    for (const CToolButtonRecord& entry : m_table) {
        if (entry.commandId == commandId) {
            record = entry;
            return true;
        }
    }
    return false;
}

void CToolBarEx::ResetButtons()
{
    m_shown.clear();
    for (const CToolButtonRecord& record : m_table)
        if (record.initiallyVisible)
            m_shown.push_back(record);
    m_textOption = m_defaultTextOption;
    // Reloads the pictures and rebuilds the buttons, which also brings in the text option set just
    // above.
    SetIconOptions(m_defaultIconOption, true);
}

// Finds the action behind a button. A command source, when set, is asked instead of the frame; if
// the one asked has no action, the bar makes its own, which emits CommandTriggered. Own actions
// are kept by id, so rebuilding the bar neither creates them again nor connects them twice.
QAction* CToolBarEx::ActionForCommand(int commandId)
{
    QAction* action = nullptr;
    if (m_commandSource)
        action = m_commandSource(commandId);
    else if (auto* frame = qobject_cast<CUIFrameWnd*>(window()); frame && frame != static_cast<QWidget*>(this))
        action = frame->CommandAction(commandId);
    if (!action) {
        QAction*& own = m_ownActions[commandId];
        if (!own) {
            own = new QAction(this);
            connect(own, &QAction::triggered, this, [this, commandId] { emit CommandTriggered(commandId); });
        }
        action = own;
    }
    SetActionCommandId(action, win::UINT(commandId));
    return action;
}

void CToolBarEx::ApplyButtonStyle(QAction* action, int commandId)
{
    // The bar creates the button when the action is added, so this has to run after addAction. An
    // embedded control is not a QToolButton and is passed over.
    auto* button = qobject_cast<QToolButton*>(widgetForAction(action));
    if (!button)
        return;
    Qt::ToolButtonStyle style = Qt::ToolButtonTextUnderIcon;
    if (m_textOption == bars::kTextRight)
        style = HasRightText(commandId) ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    else if (m_textOption == bars::kNoText)
        style = Qt::ToolButtonIconOnly;
    button->setToolButtonStyle(style);
}

void CToolBarEx::ReloadButtons()
{
    // Clearing takes the actions out but does not delete them. The bar's own separators are made
    // anew below and would pile up with each rebuild, so they are deleted; command actions are
    // shared or cached and must survive.
    const QList<QAction*> old = actions();
    clear();
    for (QAction* action : old)
        if (action->isSeparator() && action->parent() == this)
            delete action;
    if (m_font)
        setFont(*m_font);
    for (CToolButtonRecord& record : m_shown) {
        // Refreshes the stored record from the table, so a record that came with just an id gets
        // its picture and other data.
        GetButtonInfoFromTable(record.commandId, record);
        if (record.IsSeparator()) {
            addSeparator();
            continue;
        }
        QAction* action = ActionForCommand(record.commandId);
        // A button shows its action's icon text; the text stays the menus' own when the frame shares the action.
        const auto own = m_ownActions.find(record.commandId);
        if (own != m_ownActions.end() && own->second == action)
            action->setText(GetButtonText(record.commandId));
        else
            action->setIconText(GetButtonText(record.commandId));
        action->setToolTip(GetTipText(record.commandId));
        action->setIcon(GetImage(GetCommandImage(record)));
        addAction(action);
        ApplyButtonStyle(action, record.commandId);
    }
    // Comes after the buttons are in, because controls find their places by looking up commands in
    // the bar.
    RepositionControls();
    ApplyDropDowns();
}

void CToolBarEx::Refresh()
{
    ReloadButtons();
    UpdateBandSize();
}

void CToolBarEx::UpdateBandSize()
{
    updateGeometry();
    adjustSize();
    update();
}

void CToolBarEx::RefreshButtons()
{
    ReloadButtons();
    SetTextOptions(m_textOption, true);
}

void CToolBarEx::OnAdjustButton(CToolButtonRecord& record)
{
    SendToOwner(bars::UM_ADJUST_BUTTON, reinterpret_cast<win::WPARAM>(&record), reinterpret_cast<win::LPARAM>(this));
}

// Sends a message to the set owner alone or, without one, to up to three ancestors from the parent
// upwards, stopping at the first nonzero answer. A window that is no message target or has no
// handle counts as answering 0, so 0 also means that nobody took the message.
win::LRESULT CToolBarEx::SendToOwner(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    auto send = [&](QWidget* window) -> win::LRESULT {
        auto* target = dynamic_cast<win::CMessageTarget*>(window);
        return target && target->GetSafeHwnd() ? win::SendMessage(target->GetSafeHwnd(), message, wParam, lParam) : 0;
    };
    if (m_messageOwner)
        return send(m_messageOwner);
    QWidget* window = parentWidget();
    for (int level = 0; level < 3 && window; ++level, window = window->parentWidget())
        if (const win::LRESULT answer = send(window))
            return answer;
    return 0;
}

void CToolBarEx::LoadFont(const QString& section)
{
    const std::optional<QFont> font =
        lists::UnpackLogFont(CUIProfile::GetProfileBinary(section, QString::fromLatin1(bars::kFontValue)));
    // A missing or unreadable font leaves the present one in place.
    if (!font)
        return;
    m_font = *font;
    setFont(*font);
    UpdateBandSize();
}

void CToolBarEx::SaveFont(const QString& section)
{
    if (m_font)
        CUIProfile::WriteProfileBinary(section, QString::fromLatin1(bars::kFontValue), lists::PackLogFont(*m_font));
}

void CToolBarEx::LoadSkin(const QString& section)
{
    // The present skin is the default when none is saved. A skin that no longer exists becomes an
    // empty name, and the method returns before loading pictures or telling the owner.
    QString skin = CUIProfile::GetProfileString(section, QString::fromLatin1(bars::kSkinValue), m_skin);
    if (!skin.isEmpty() && !SkinExists(skin))
        skin.clear();
    m_skin = skin;
    if (m_skin.isEmpty())
        return;
    m_skinNames = ListSkins();
    SetIconOptions(m_iconOption, true);
    // The address of the skin name marks a skin change; ApplyFont sends the same message with 0
    // there.
    SendToOwner(bars::UM_BAR_STATE_CHANGED, reinterpret_cast<win::WPARAM>(this),
                reinterpret_cast<win::LPARAM>(&m_skin));
}

void CToolBarEx::SaveSkin(const QString& section)
{
    if (!m_skin.isEmpty())
        CUIProfile::WriteProfileString(section, QString::fromLatin1(bars::kSkinValue), m_skin);
}

// Writes a header with the text option at byte 0 and the icon option at byte 4, then one
// fixed-size record per shown button. A record holds the command id in its first four bytes and
// zeros in the rest, all little-endian. Names and pictures are not saved, as RestoreState takes
// them from the table.
void CToolBarEx::SaveState(const QString& section)
{
    QByteArray state(bars::kStateHeaderBytes + bars::kStateRecordBytes * qsizetype(m_shown.size()), '\0');
    char* out = state.data();
    qToLittleEndian<qint32>(m_textOption, out);
    qToLittleEndian<qint32>(m_iconOption, out + 4);
    out += bars::kStateHeaderBytes;
    for (const CToolButtonRecord& record : m_shown) {
        qToLittleEndian<qint32>(record.commandId, out);
        out += bars::kStateRecordBytes;
    }
    CUIProfile::WriteProfileBinary(section, QString::fromLatin1(bars::kToolbarStateInfo), state);
    SaveFont(section);
    SaveSkin(section);
}

bool CToolBarEx::RestoreState(const QString& section)
{
    // Font and skin have their own values in the section, so they are restored even when the
    // button block is refused below.
    LoadFont(section);
    LoadSkin(section);
    const QByteArray state = CUIProfile::GetProfileBinary(section, QString::fromLatin1(bars::kToolbarStateInfo));
    // A block cut short or padded would shift every record after it: such a state is not ours to apply.
    if (state.size() < bars::kStateHeaderBytes || (state.size() - bars::kStateHeaderBytes) % bars::kStateRecordBytes)
        return false;
    const char* in = state.constData();
    const int textOption = qFromLittleEndian<qint32>(in);
    const int iconOption = qFromLittleEndian<qint32>(in + 4);
    if (textOption < -1 || textOption > bars::kNoText || iconOption < -1 || iconOption > bars::kLargeIcons)
        return false;
    const qsizetype count = (state.size() - bars::kStateHeaderBytes) / bars::kStateRecordBytes;
    // Both options are set without update, and the buttons are rebuilt once below, by Refresh or
    // SetShownButtons.
    SetTextOptions(textOption, false);
    SetIconOptions(iconOption, false);
    // A state without records restores the options and keeps the buttons now shown.
    if (count == 0) {
        Refresh();
        return true;
    }
    std::vector<CToolButtonRecord> shown;
    for (qsizetype i = 0; i < count && int(shown.size()) < bars::kMaxButtons; ++i) {
        CToolButtonRecord record;
        record.commandId = qFromLittleEndian<qint32>(in + bars::kStateHeaderBytes + i * bars::kStateRecordBytes);
        // Looks the rest up by id. An id the table does not know keeps its place with the default
        // record data.
        GetButtonInfoFromTable(record.commandId, record);
        shown.push_back(record);
    }
    SetShownButtons(shown);
    return true;
}

void CToolBarEx::ApplyFont(const QFont& font)
{
    // Stored before Refresh, because ReloadButtons sets m_font on the bar again.
    m_font = font;
    setFont(font);
    Refresh();
    SendToOwner(bars::UM_BAR_STATE_CHANGED, reinterpret_cast<win::WPARAM>(this), 0);
}

// Switches to a skin by its place in m_skinNames, the numbering the skin menu uses. If the new
// skin lacks the normal strip, LoadImages keeps the old pictures.
bool CToolBarEx::SelectSkin(int index)
{
    if (index < 0 || index >= m_skinNames.size())
        return false;
    m_skin = m_skinNames[index];
    SetIconOptions(m_iconOption, true);
    SendToOwner(bars::UM_BAR_STATE_CHANGED, reinterpret_cast<win::WPARAM>(this),
                reinterpret_cast<win::LPARAM>(&m_skin));
    return true;
}

void CToolBarEx::AppendContextMenu(QMenu* menu)
{
    // Offers the other icon size; with an icon option that is neither small nor large, no size
    // item appears.
    if (m_iconOption == bars::kLargeIcons)
        AddMenuCommand(menu, GetBarText(bars::kTextSmallIcons), bars::ID_TB_SMALL_ICONS);
    else if (m_iconOption == bars::kSmallIcons)
        AddMenuCommand(menu, GetBarText(bars::kTextLargeIcons), bars::ID_TB_LARGE_ICONS);
    AddMenuCommand(menu, GetBarText(bars::kTextNoText), bars::ID_TB_NO_TEXT, m_textOption == bars::kNoText);
    AddMenuCommand(menu, GetBarText(bars::kTextShowTextBelow), bars::ID_TB_TEXT_BELOW,
                   m_textOption == bars::kTextBelow);
    AddMenuCommand(menu, GetBarText(bars::kTextShowTextRight), bars::ID_TB_TEXT_RIGHT,
                   m_textOption == bars::kTextRight);
    menu->addSeparator();
    if (!m_skin.isEmpty() && !m_skinNames.isEmpty()) {
        QMenu* skins = menu->addMenu(GetBarText(bars::kTextChangeSkin));
        // The item's id carries the index into m_skinNames, which OnCommand gets back by
        // subtracting ID_TB_FIRST_SKIN.
        for (int i = 0; i < m_skinNames.size() && i < bars::kMaxSkinItems; ++i)
            AddMenuCommand(skins, m_skinNames[i], bars::ID_TB_FIRST_SKIN + i, m_skinNames[i] == m_skin);
    }
    AddMenuCommand(menu, GetBarText(bars::kTextChangeFont), bars::ID_TB_CHANGE_FONT);
    AddMenuCommand(menu, GetBarText(bars::kTextCustomize), bars::ID_TB_CUSTOMIZE)->setEnabled(m_adjustable);
    // QMenu also reports items of its submenus here, so skins need no connection of their own.
    // Append to a given menu once: a second connection would run each command twice, and a text
    // toggle would undo itself.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { OnCommand(int(GetActionCommandId(action))); });
}

// Runs a command of the bar's menu and answers false for an id it does not know, which happens
// when the menu also holds items of others.
bool CToolBarEx::OnCommand(int commandId)
{
    switch (commandId) {
    case bars::ID_TB_CUSTOMIZE: Customize(); return true;
    case bars::ID_TB_SMALL_ICONS: SetIconOptions(bars::kSmallIcons, true); return true;
    case bars::ID_TB_LARGE_ICONS: SetIconOptions(bars::kLargeIcons, true); return true;
    case bars::ID_TB_TEXT_BELOW:
        // The text items work as toggles. Choosing the one in effect leaves it: below goes to no
        // text, right goes to below, and no text goes to below.
        SetTextOptions(m_textOption == bars::kTextBelow ? bars::kNoText : bars::kTextBelow, true);
        return true;
    case bars::ID_TB_TEXT_RIGHT:
        SetTextOptions(m_textOption == bars::kTextRight ? bars::kTextBelow : bars::kTextRight, true);
        return true;
    case bars::ID_TB_NO_TEXT:
        SetTextOptions(m_textOption == bars::kTextBelow || m_textOption == bars::kTextRight ? bars::kNoText
                                                                                            : bars::kTextBelow,
                       true);
        return true;
    case bars::ID_TB_CHANGE_FONT: ChooseFont(); return true;
    default: break;
    }
    if (commandId >= bars::ID_TB_FIRST_SKIN && commandId <= bars::ID_TB_LAST_SKIN) {
        // An index past the names is ignored by SelectSkin, but the command still counts as
        // handled because its id lies in the skin range.
        SelectSkin(commandId - bars::ID_TB_FIRST_SKIN);
        return true;
    }
    return false;
}

void CToolBarEx::ChooseFont()
{
    bool ok = false;
    // The dialog starts from the chosen font or, if none was chosen, from the one the bar is
    // using. Cancelling changes nothing.
    const QFont font = QFontDialog::getFont(&ok, m_font.value_or(this->font()), this);
    if (ok)
        ApplyFont(font);
}

void CToolBarEx::Customize()
{
    // One customize dialog at a time, whichever bar opened it.
    if (!m_adjustable || CCustomizeDialog::GetActive())
        return;
    // Emitted before the dialog is built, so directly connected listeners can still change the bar
    // first.
    emit CustomizeRequested();
    CCustomizeDialog dialog(this);
    dialog.exec();
}
