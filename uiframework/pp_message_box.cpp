/*
 * Shows a configurable message box and returns the command that closed it, or a stored answer
 * without showing anything. ShowPPMessageBox fills the parameters, ShowPPMessageBoxIndirect looks
 * for the stored answer and runs the dialog, and the dialog's constructor builds the controls and
 * starts a one-second timer if a count-down is wanted. Clicks, Escape, the close button and an
 * expired auto-close count-down all end in OnCommand, which decides whether the box closes. Button
 * texts may come from the caller, from the main window through a message, or from a built-in
 * table.
 */
#include "uiframework/pp_message_box.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "platform/win/message_target.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"

namespace {

// Metrics of the layout, in pixels.
constexpr int kTextMargin = 14;
constexpr int kButtonGap = 11;
constexpr int kCheckBoxLeft = 10;
constexpr int kMinButtonWidth = 80;
constexpr int kMinButtonHeight = 23;

// Indexed by caption type minus one. An empty entry makes GetMessageBoxDefaultCaption fall back to
// its built-in word.
QString g_defaultCaptions[4];

struct ButtonInfo
{
    int id;
    const char* text;
};

// The last source of texts in GetButtonText. The check box label and the count-down title format
// share the table, so the caller's buttonTextMap can replace them like a button's text.
constexpr ButtonInfo kBuiltIn[] = {
    {IDOK, "OK"},
    {IDCANCEL, "Cancel"},
    {IDABORT, "Abort"},
    {IDRETRY, "Retry"},
    {IDIGNORE, "Ignore"},
    {IDYES, "Yes"},
    {IDNO, "No"},
    {IDHELP, "Help"},
    {IDTRYAGAIN, "Try again"},
    {IDCONTINUE, "Continue"},
    {IDSKIP, "Skip"},
    {IDSKIPALL, "Skip all"},
    {IDIGNOREALL, "Ignore all"},
    {IDYESTOALL, "Yes to all"},
    {IDNOTOALL, "No to all"},
    {IDREPORT, "Report"},
    {IDMOREEXPANDED, "<< More"},
    {IDMORE, "More >>"},
    {IDCHECKBOXTEXT, "Do not show again"},
    {IDTITLECOUNTDOWN, "%s (%d seconds remaining)"},
};

// The button sets of the style's low four bits, and whether Escape may cancel them.
std::vector<int> ButtonSet(win::UINT style, bool* cancellable)
{
    const bool yesToAll = style & MB_YESTOALL;
    const bool noToAll = style & MB_NOTOALL;
    // Builds the Yes/No sets in a fixed order: Yes, Yes to all, No, No to all, Cancel. The "to
    // all" flags have an effect only in cases 3 and 4.
    auto yesNo = [&](bool withCancel) {
        std::vector<int> ids{IDYES};
        if (yesToAll)
            ids.push_back(IDYESTOALL);
        ids.push_back(IDNO);
        if (noToAll)
            ids.push_back(IDNOTOALL);
        if (withCancel)
            ids.push_back(IDCANCEL);
        return ids;
    };
    *cancellable = false;
    switch (style & 0xF) {
    // A lone OK may be cancelled, so Escape gives IDCANCEL although the box has no such button.
    case 0: *cancellable = true; return {IDOK};
    case 1: *cancellable = true; return {IDOK, IDCANCEL};
    case 2: return {IDABORT, IDRETRY, IDIGNORE};
    case 3: *cancellable = true; return yesNo(true);
    case 4: return yesNo(false);
    case 5: *cancellable = true; return {IDRETRY, IDCANCEL};
    case 6: *cancellable = true; return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    case 7: return {IDCONTINUE, IDABORT};
    case 8: *cancellable = true; return {IDSKIP, IDSKIPALL, IDCANCEL};
    case 9: *cancellable = true; return {IDIGNORE, IDIGNOREALL, IDCANCEL};
    // An unknown set gives no buttons and cannot be cancelled.
    default: return {};
    }
}

QString FormatCountdown(const QString& format, const QString& text, int seconds)
{
    // Formats come from the main window's translations: only "%s" and "%d" are taken, in that order.
    QString out = format;
    const int s = out.indexOf("%s");
    if (s >= 0)
        out.replace(s, 2, text);
    // The search goes on after the inserted text, so a "%d" inside the caption is left alone. "%s
    // (%d seconds remaining)" with "Copy" and 5 gives "Copy (5 seconds remaining)".
    const int d = out.indexOf("%d", s >= 0 ? s + int(text.size()) : 0);
    if (d >= 0)
        out.replace(d, 2, QString::number(seconds));
    return out;
}

QIcon IconOfStyle(win::UINT style, const QIcon& userIcon)
{
    QStyle* st = QApplication::style();
    // The four bits are compared as one value, since the icon styles are numbers and not separate
    // flags: 0x30 is the warning icon, not the icons of 0x10 and 0x20 together.
    switch (style & 0xF0) {
    case MB_ICONHAND: return st->standardIcon(QStyle::SP_MessageBoxCritical);
    case MB_ICONQUESTION: return st->standardIcon(QStyle::SP_MessageBoxQuestion);
    case MB_ICONEXCLAMATION: return st->standardIcon(QStyle::SP_MessageBoxWarning);
    case MB_ICONASTERISK: return st->standardIcon(QStyle::SP_MessageBoxInformation);
    case MB_USERICON: return userIcon;
    // The empty icon makes BuildControls leave out the icon cell and use the larger font.
    default: return {};
    }
}

QFrame* MakeSeparator(const PPMessageBoxSeparator& sep, QWidget* parent)
{
    if (sep.style == 0)
        return nullptr;
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(sep.style == 1 ? QFrame::Sunken : QFrame::Plain);
    // A plain frame is drawn in the WindowText colour, so the palette decides the line: style 2 is
    // black, any other style that gets here is white.
    if (sep.style != 1) {
        QPalette p = frame->palette();
        p.setColor(QPalette::WindowText, sep.style == 2 ? Qt::black : Qt::white);
        frame->setPalette(p);
    }
    return frame;
}

QLabel* MakeHtmlLabel(const QString& html, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setWordWrap(true);
    // Makes the label emit linkActivated instead of opening the link itself, so that OpenLink can
    // decide.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

} // namespace

CPPMessageBoxTemplate::CPPMessageBoxTemplate(const PPMessageBoxParams& params, QWidget* parent)
    : QDialog(parent)
    , m_params(params)
{
    m_caption = m_params.caption;
    m_seconds = m_params.disableSeconds > 0 ? m_params.disableSeconds : 0;
    // Auto-close takes over the counter when both times are set: 5 seconds of disabling and 10 of
    // auto-close count down from 10.
    if (m_params.autoCloseSeconds > 0)
        m_seconds = m_params.autoCloseSeconds;
    // Needs m_seconds for the first count-down text. It must come before the title and the close
    // button are set, which use the title format, the default button and m_cancellable from it.
    BuildControls();

    if (m_params.disableSeconds > 0 && m_params.disableAll)
        setWindowTitle(FormatCountdown(m_titleFormat, m_caption, m_seconds));
    else
        setWindowTitle(m_caption);
    UpdateCloseHint();
    if (m_params.style & MB_TOPMOST)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CPPMessageBoxTemplate::OnTimerTick);
    if (m_seconds > 0)
        m_timer.start();
}

CPPMessageBoxTemplate::~CPPMessageBoxTemplate() = default;

QString CPPMessageBoxTemplate::BuiltInButtonText(int id)
{
    for (const auto& b : kBuiltIn) {
        if (b.id == id)
            return QString::fromLatin1(b.text);
    }
    return {};
}

int CPPMessageBoxTemplate::CaptionTypeOfStyle(win::UINT style)
{
    // Both bits together are tested first, otherwise 0x30 would come out as a question. 0x30 gives
    // 2, "Warning"; 0x20 gives 4, "Question"; 0x10 gives 3, "Error"; 0x40 has neither bit and
    // gives 1, "Message".
    const bool x10 = style & 0x10;
    const bool x20 = style & 0x20;
    if (x10 && x20)
        return 2;
    if (x20)
        return 4;
    if (x10)
        return 3;
    return 1;
}

QString CPPMessageBoxTemplate::AnswerValueName(const PPMessageBoxParams& params)
{
    // The name "Ask" with number 3 becomes "Ask3", so one name can serve several questions.
    return params.answerValueName + QString::number(params.answerValueNumber);
}

QString CPPMessageBoxTemplate::AnswerKey(const PPMessageBoxParams& params)
{
    // An empty key means that answers are neither read nor written. Having one takes both the
    // check box style and a value name.
    if (!(params.style & MB_CHECKBOX) || params.answerValueName.isEmpty())
        return {};
    // This is the file name with its extension, so a renamed program does not find the answers
    // stored before.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (params.companyKey.isEmpty())
        return QString("Software\\%1\\%2").arg(exe, QString::fromLatin1(ui::kMessageBoxAnswersKey));
    return QString("Software\\%1\\%2\\%3").arg(params.companyKey, exe, QString::fromLatin1(ui::kMessageBoxAnswersKey));
}

QString MainWindowButtonText(int id)
{
    QString answer;
    // SendMessage returns after the window has handled the message, so the address of a local
    // string stays valid for the call. Without a main window or an answer the text stays empty,
    // and callers fall back to their own.
    if (win::HWND main = GetMainWindowHwnd())
        win::SendMessage(main, ui::UM_GET_MSGBOX_BUTTON_TEXT, win::WPARAM(unsigned(id)),
                         reinterpret_cast<win::LPARAM>(&answer));
    return answer;
}

void TranslateMessageBoxButtons(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, int> buttons[] = {
        {QMessageBox::Ok, IDOK},       {QMessageBox::Cancel, IDCANCEL}, {QMessageBox::Yes, IDYES},
        {QMessageBox::No, IDNO},       {QMessageBox::Abort, IDABORT},   {QMessageBox::Retry, IDRETRY},
        {QMessageBox::Ignore, IDIGNORE},
    };
    // A button the box does not have comes back as null and is skipped; an empty translation
    // leaves Qt's text.
    for (const auto& [standard, id] : buttons)
        if (QAbstractButton* button = box.button(standard))
            if (const QString text = MainWindowButtonText(id); !text.isEmpty())
                button->setText(text);
}

// The caller's map wins over everything, then comes the caller's default, then the main window's
// text, then the built-in one.
QString CPPMessageBoxTemplate::GetButtonText(int id, const QString& callerDefault) const
{
    QString candidate = MainWindowButtonText(id);
    if (candidate.isEmpty())
        candidate = BuiltInButtonText(id);
    const QString def = callerDefault.isEmpty() ? candidate : callerDefault;
    auto mapped = m_params.buttonTextMap.find(id);
    if (mapped != m_params.buttonTextMap.end())
        return mapped->second;
    return def;
}

void CPPMessageBoxTemplate::BuildControls()
{
    const win::UINT style = m_params.style;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    if (m_params.headerHeight > 0) {
        auto* header = MakeHtmlLabel(m_params.headerText, this);
        header->setContentsMargins(kTextMargin, kTextMargin, kTextMargin, kTextMargin);
        header->setMinimumHeight(m_params.headerHeight);
        connect(header, &QLabel::linkActivated, this, &CPPMessageBoxTemplate::OpenLink);
        root->addWidget(header);
        // Kept for paintEvent, which paints the header background this high. A requested 40 with a
        // label that wants 55 gives 55.
        m_headerHeight = std::max(m_params.headerHeight, header->sizeHint().height());
        if (QFrame* sep = MakeSeparator(m_params.headerSeparator, this))
            root->addWidget(sep);
    }

    // Message: icon cell and text, or the text alone in the larger font.
    QString text = m_params.messageText;
    if (style & MB_RIGHT)
        text = "<div align=\"right\">" + text + "</div>";
    const QIcon icon = IconOfStyle(style, m_params.userIcon);
    if (!icon.isNull())
        m_messageHtml = text;
    else
        m_messageHtml = "<font size=\"4\" face=\"Arial\">" + text + "</font>";
    auto* messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(kTextMargin, kTextMargin, kTextMargin, kTextMargin);
    messageRow->setSpacing(5);
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(this);
        const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        iconLabel->setPixmap(icon.pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop);
        messageRow->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto* message = MakeHtmlLabel(m_messageHtml, this);
    connect(message, &QLabel::linkActivated, this, &CPPMessageBoxTemplate::OpenLink);
    messageRow->addWidget(message, 1);
    root->addLayout(messageRow);
    // The label's wanted height plus the margins above and below, 28 pixels together. paintEvent
    // starts the background of the buttons under it.
    m_messageHeight = message->sizeHint().height() + 2 * kTextMargin;

    if (QFrame* sep = MakeSeparator(m_params.controlSeparator, this))
        root->addWidget(sep);

    // Check box label: the caller's text or the built-in one, unless the caller's map says otherwise.
    QHBoxLayout* checkRow = nullptr;
    if (style & MB_CHECKBOX) {
        const QString def = m_params.checkBoxText.isEmpty() ? BuiltInButtonText(IDCHECKBOXTEXT) : m_params.checkBoxText;
        m_checkBox = new QCheckBox(this);
        m_checkBox->setChecked(style & MB_CHECKBOXCHECKED);
        m_checkLabel = new QLabel(GetButtonText(IDCHECKBOXTEXT, def), this);
        // The text is a label of its own; as its buddy, the check box gets the focus when a
        // mnemonic in the text is pressed.
        m_checkLabel->setBuddy(m_checkBox);
        checkRow = new QHBoxLayout;
        checkRow->setContentsMargins(kCheckBoxLeft, 0, kButtonGap, 0);
        checkRow->addWidget(m_checkBox);
        checkRow->addSpacing(6);
        checkRow->addWidget(m_checkLabel, 1);
    }

    // Buttons: the custom lines, or the style's set; then Help, Report and More.
    std::vector<std::pair<int, QString>> buttons;
    QString custom = m_params.customButtons;
    // Leaves "\n" as the only separator when the lines end in "\r\n".
    custom.remove('\r');
    bool setCancellable = false;
    if (!custom.isEmpty()) {
        int id = IDCUSTOM1;
        for (const QString& line : custom.split('\n')) {
            if (line.isEmpty())
                continue;
            // At most four custom buttons are taken. An empty line uses up no id: "Keep\n\nDrop"
            // gives IDCUSTOM1 and IDCUSTOM1 + 1.
            if (id > IDCUSTOM1 + 3)
                break;
            buttons.emplace_back(id++, line);
        }
    } else {
        for (int id : ButtonSet(style, &setCancellable))
            buttons.emplace_back(id, GetButtonText(id, {}));
    }
    // With custom buttons the box cannot be cancelled, so Escape leaves it open.
    m_cancellable = custom.isEmpty() && setCancellable;
    if (style & MB_HELP)
        buttons.emplace_back(IDHELP, GetButtonText(IDHELP, {}));
    // Report sends a message to the owner, so it needs both an owner and a message number.
    if (m_params.owner && m_params.reportMessage)
        buttons.emplace_back(IDREPORT, GetButtonText(IDREPORT, {}));
    if (!m_params.moreText.isEmpty()) {
        m_moreCollapsedText = GetButtonText(IDMORE, {});
        m_moreExpandedText = GetButtonText(IDMOREEXPANDED, {});
        buttons.emplace_back(IDMORE, m_moreCollapsedText);
    }
    m_titleFormat = GetButtonText(IDTITLECOUNTDOWN, {});

    // Bits 8 to 11 hold the position of the default button, counted over the whole row with Help,
    // Report and More: 0x200 means the third. A position past the end falls back to the first.
    m_defaultIndex = int((style >> 8) & 0xF);
    if (m_defaultIndex >= int(buttons.size()))
        m_defaultIndex = 0;

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(kButtonGap, kButtonGap, kButtonGap, kButtonGap);
    buttonRow->setSpacing(kButtonGap);
    // The two stretches place the row: alignment 0 has only the one after it and goes left, 1 has
    // only the one before it and goes right, and any other value has both and is centred.
    if (m_params.buttonAlignment != 0)
        buttonRow->addStretch(1);
    int width = kMinButtonWidth;
    int height = kMinButtonHeight;
    const QFontMetrics metrics(font());
    for (const auto& [id, label] : buttons) {
        // All buttons share the width of the widest label, scaled in whole numbers: 90 pixels of
        // text give 90 * 80 / 45 = 160, while up to 45 pixels stay at the minimum of 80.
        width = std::max(width, metrics.horizontalAdvance(label) * 80 / 45);
        height = std::max(height, metrics.height() * 23 / 13);
    }
    for (const auto& [id, label] : buttons)
        AddButton(id, label);
    for (auto& [id, button] : m_buttons) {
        button->setFixedSize(width, height);
        buttonRow->addWidget(button);
    }
    if (m_params.buttonAlignment != 1)
        buttonRow->addStretch(1);

    const bool below = style & MB_CHECKBOXUNDERBUTTONS;
    if (checkRow && !below)
        root->addLayout(checkRow);
    root->addLayout(buttonRow);
    if (checkRow && below) {
        root->addLayout(checkRow);
        root->addSpacing(kButtonGap);
    }

    if (!m_params.moreText.isEmpty()) {
        m_moreArea = new QWidget(this);
        auto* moreLayout = new QVBoxLayout(m_moreArea);
        moreLayout->setContentsMargins(kTextMargin, kTextMargin, kTextMargin, kTextMargin);
        if (QFrame* sep = MakeSeparator(m_params.moreSeparator, m_moreArea))
            moreLayout->addWidget(sep);
        auto* more = MakeHtmlLabel(m_params.moreText, m_moreArea);
        connect(more, &QLabel::linkActivated, this, &CPPMessageBoxTemplate::OpenLink);
        moreLayout->addWidget(more);
        m_moreArea->hide();
        root->addWidget(m_moreArea);
    }
    // Ties the dialog to the layout's size hint, so it grows and shrinks when OnCommand shows or
    // hides the More area.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Count-down and disabled states of the buttons.
    if (m_buttons.empty())
        return;
    // The index is in range here, because the row is not empty and a position past the end was set
    // to 0.
    QPushButton* def = m_buttons[size_t(m_defaultIndex)].second;
    const int defId = m_buttons[size_t(m_defaultIndex)].first;
    m_defaultPlainText = def->text();
    const bool disableAll = m_params.disableSeconds > 0 && m_params.disableAll;
    for (auto& [id, button] : m_buttons) {
        // Otherwise a focused button would become the default one and take the Enter key.
        button->setAutoDefault(false);
        if (disableAll && id != IDHELP)
            button->setEnabled(false);
    }
    // When all buttons are disabled, the count runs in the window title and the default button
    // keeps its plain text. Help is the exception: it stays enabled and can be the default at
    // once.
    if (!disableAll || defId == IDHELP) {
        // A button that starts disabled is not made the default yet; OnTimerTick does that when
        // the time is up.
        if (m_params.disableSeconds <= 0 || defId == IDHELP)
            def->setDefault(true);
        if (m_seconds > 0)
            SetCountdownText();
        if (m_params.disableSeconds > 0 && defId != IDHELP)
            def->setEnabled(false);
    }
    def->setFocus();
}

void CPPMessageBoxTemplate::AddButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    // The order of adding is the order in the row, and m_defaultIndex counts in it.
    m_buttons.emplace_back(id, button);
}

QPushButton* CPPMessageBoxTemplate::Button(int id) const
{
    for (const auto& [bid, button] : m_buttons) {
        if (bid == id)
            return button;
    }
    return nullptr;
}

std::vector<int> CPPMessageBoxTemplate::ButtonIds() const
{
    std::vector<int> ids;
    for (const auto& b : m_buttons)
        ids.push_back(b.first);
    return ids;
}

int CPPMessageBoxTemplate::DefaultButtonId() const
{
    return m_buttons.empty() ? 0 : m_buttons[size_t(m_defaultIndex)].first;
}

bool CPPMessageBoxTemplate::IsCloseEnabled() const
{
    if (!m_cancellable)
        return false;
    // The close button means Cancel, so it is taken away while a disabling count-down locks all
    // buttons, or locks the default button and that one is Cancel.
    if (m_seconds > 0 && m_params.disableSeconds > 0 && (m_params.disableAll || DefaultButtonId() == IDCANCEL))
        return false;
    return true;
}

void CPPMessageBoxTemplate::UpdateCloseHint()
{
    // Qt hides a visible window when its flags change, so the state is read first and the window
    // is shown again afterwards.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowCloseButtonHint, IsCloseEnabled());
    if (visible)
        show();
}

void CPPMessageBoxTemplate::SetCountdownText()
{
    if (m_buttons.empty())
        return;
    // Built from the plain text each time, so the counts do not pile up: "OK = 5" is followed by
    // "OK = 4".
    m_buttons[size_t(m_defaultIndex)].second->setText(QString("%1 = %2").arg(m_defaultPlainText).arg(m_seconds));
}

void CPPMessageBoxTemplate::OnTimerTick()
{
    if (m_seconds > 0) {
        --m_seconds;
        // Above zero only the display changes. The tick that reaches zero falls through to the end
        // of the count-down; starting from 2, that is the second tick.
        if (m_seconds > 0) {
            if (m_params.disableSeconds > 0 && m_params.disableAll)
                setWindowTitle(FormatCountdown(m_titleFormat, m_caption, m_seconds));
            else
                SetCountdownText();
            return;
        }
    }
    m_timer.stop();
    if (m_buttons.empty())
        return;
    QPushButton* def = m_buttons[size_t(m_defaultIndex)].second;
    // m_seconds is 0 by now, so the count-down no longer makes IsCloseEnabled answer false.
    if (m_params.disableSeconds > 0) {
        // Both count-downs set: the buttons come alive and nothing is pressed.
        UpdateCloseHint();
        if (m_params.disableAll) {
            setWindowTitle(m_caption);
            for (auto& [id, button] : m_buttons)
                button->setEnabled(true);
        } else {
            def->setText(m_defaultPlainText);
        }
        def->setEnabled(true);
        def->setDefault(true);
    } else if (m_params.autoCloseSeconds > 0) {
        // The count is removed before the command runs, since a default button such as Help or
        // More leaves the box open.
        def->setText(m_defaultPlainText);
        OnCommand(m_buttons[size_t(m_defaultIndex)].first);
    }
}

// Returns true only when the box closes. Help, Report and More return false and leave it open, and
// so does a Cancel that is not allowed.
bool CPPMessageBoxTemplate::OnCommand(int id)
{
    if (id == 0 || (id == IDCANCEL && !m_cancellable))
        return false;
    switch (id) {
    case IDHELP: return false; // no help viewer for the old help files here; the box stays open
    case IDREPORT:
        if (win::HWND owner = HwndOf(m_params.owner))
            win::SendMessage(owner, m_params.reportMessage, 0, 0);
        return false;
    case IDMORE:
    case IDMOREEXPANDED:
        // One button serves both states. It was added as IDMORE, so the look-up below uses that id
        // whichever text it shows.
        m_expanded = !m_expanded;
        if (m_moreArea)
            m_moreArea->setVisible(m_expanded);
        if (QPushButton* more = Button(IDMORE))
            more->setText(m_expanded ? m_moreExpandedText : m_moreCollapsedText);
        return false;
    default: break;
    }
    // Stopped before closing, so that no later tick can press the default button.
    m_timer.stop();
    int result = id;
    if (m_checkBox && m_checkBox->isChecked()) {
        result |= int(m_params.style & MB_CHECKBOXCHECKED);
        // The stored number is the one returned below, so a later call with the same key and value
        // name gets this result without a box.
        const QString key = AnswerKey(m_params);
        if (!key.isEmpty())
            CUIProfile::WriteUserDword(key, AnswerValueName(m_params), win::DWORD(result));
    }
    m_result = result;
    done(result);
    return true;
}

// Replaces QDialog's version, which would close the box at once with code 0 even when Cancel is
// not allowed.
void CPPMessageBoxTemplate::reject()
{
    // Escape: the Cancel command, ignored unless the box may be cancelled.
    OnCommand(IDCANCEL);
}

void CPPMessageBoxTemplate::closeEvent(QCloseEvent* event)
{
    // False means that the box stays, so the event has to be ignored or Qt would close the window.
    if (!OnCommand(IDCANCEL))
        event->ignore();
}

void CPPMessageBoxTemplate::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // An effect of -1 means that the area has no gradient. Missing middle and end colours fall
    // back to the start colour, so a start colour alone fills the area evenly.
    auto fill = [&](const QRect& area, const PPMessageBoxBackground& bg, bool plainWhenNone) {
        if (bg.effect == -1) {
            if (plainWhenNone)
                painter.fillRect(area, palette().button());
            return;
        }
        QLinearGradient g(area.topLeft(), area.bottomLeft());
        g.setColorAt(0, bg.start);
        g.setColorAt(0.5, bg.middle.isValid() ? bg.middle : bg.start);
        g.setColorAt(1, bg.end.isValid() ? bg.end : bg.start);
        painter.fillRect(area, g);
    };
    // Painted from back to front: the whole box first, then the header and the controls over it.
    fill(rect(), m_params.messageBackground, true);
    if (m_headerHeight > 0)
        fill(QRect(0, 0, width(), m_headerHeight), m_params.headerBackground, false);
    const int buttonsTop = m_headerHeight + m_messageHeight;
    // Runs to the bottom edge and takes in the More area. A header of 50, a message of 60 and a
    // box 200 high give an area that starts at 110 and is 90 high.
    fill(QRect(0, buttonsTop, width(), height() - buttonsTop), m_params.controlBackground, false);
    QDialog::paintEvent(event);
}

bool CPPMessageBoxTemplate::IsOpenableLink(const QString& link)
{
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

void CPPMessageBoxTemplate::OpenLink(const QString& link)
{
    // Texts in a box may carry outside links: only web addresses are opened, nothing is run.
    if (IsOpenableLink(link))
        QDesktopServices::openUrl(QUrl(link));
}

int ShowPPMessageBoxIndirect(const PPMessageBoxParams& given)
{
    PPMessageBoxParams params = given;
    // Derived from the style whatever the caller put there. It matters for the default caption
    // below when the caller gave none.
    params.captionType = CPPMessageBoxTemplate::CaptionTypeOfStyle(params.style);
    if (params.caption.isEmpty())
        params.caption = GetMessageBoxDefaultCaption(params.captionType);

    const QString key = CPPMessageBoxTemplate::AnswerKey(params);
    if (!key.isEmpty()) {
        // A stored answer ends the call before the sound and the box. 0 counts as no answer, and
        // OnCommand never stores it.
        const auto stored = CUIProfile::ReadUserDword(key, CPPMessageBoxTemplate::AnswerValueName(params));
        if (stored && *stored != 0)
            return int(*stored);
    }
    if (!(params.style & MB_NOSOUND))
        QApplication::beep();

    CPPMessageBoxTemplate box(params, params.owner);
    // exec would show the box by itself; showing it first allows it to be raised and activated
    // before the call blocks.
    if (params.style & MB_SETFOREGROUND) {
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
    return box.Result();
}

QString PlainTextToBoxHtml(const QString& text)
{
    // The escaping comes first; the other way round it would turn the inserted "<br>" into visible
    // text.
    return text.toHtmlEscaped().replace('\n', "<br>");
}

int ShowPPMessageBox(QWidget* owner, const QString& text, const QString& caption, win::UINT style,
                     const PPMessageBoxParams* params)
{
    // Works on a copy, so the caller's parameters stay as they are. The arguments replace its
    // text, caption, style and owner; the other settings are kept.
    PPMessageBoxParams p = params ? *params : PPMessageBoxParams{};
    p.messageText = text;
    p.caption = caption;
    p.style = style;
    p.owner = owner ? owner : QApplication::activeWindow();
    return ShowPPMessageBoxIndirect(p);
}

void SetMessageBoxDefaultCaption(int captionType, const QString& text)
{
    // A null text is ignored, while an empty one is stored and brings the built-in caption back.
    if (captionType < 1 || captionType > 4 || text.isNull())
        return;
    g_defaultCaptions[captionType - 1] = text;
}

QString GetMessageBoxDefaultCaption(int captionType)
{
    // The order follows the types 1 to 4 that CaptionTypeOfStyle returns, so the two must change
    // together.
    static const char* const kBuiltInCaptions[] = {"Message", "Warning", "Error", "Question"};
    if (captionType < 1 || captionType > 4)
        return {};
    const QString& stored = g_defaultCaptions[captionType - 1];
    return stored.isEmpty() ? QString::fromLatin1(kBuiltInCaptions[captionType - 1]) : stored;
}
