/*
 * Sizes a text in a temporary QTextDocument, places the popup beside a point and lets a child
 * widget draw the same text inside the rim. The ShowAt family and UpdateAndShow all pass through
 * ShowNear, which does the layout, placing and showing; ShowAt then starts the timer that calls
 * Hide. Measuring and drawing both fill their documents through FillDocument, and their fonts and
 * widths must agree or the drawn text will not fit the measured size.
 */
#include "uiframework/browser/popup_text.h"

#include <cmath>

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>

#include "uiframework/browser/rich_text_reader.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_visual_settings.h"

namespace {

constexpr int kStartWidth = 600;
constexpr int kFirstStep = 30;
constexpr int kExtraHeight = 4;
constexpr int kRim = 2;
constexpr int kCursorOffset = 16;
constexpr int kHtmlLayoutWidth = 400;

// The text of the popup as one document: plain text or HTML, in the popup's font, without margins of its own
// beyond the 1-pixel left and right margins of a read-only text control.
void FillDocument(QTextDocument& document, const QString& text, bool html, const QFont& font)
{
    document.setDefaultFont(font);
    // Qt would otherwise add its default margin on every side and enlarge the measured size.
    document.setDocumentMargin(0);
    if (html)
        document.setHtml(text);
    else
        document.setPlainText(text);
}

// Draws the popup's text; it covers the popup but for the rim.
class CPopupContent : public QWidget
{
public:
    CPopupContent(QWidget* parent, const QFont& font)
        : QWidget(parent)
        , m_font(font)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void SetContent(const QString& text, bool html, int layoutWidth)
    {
        FillDocument(m_document, text, html, m_font);
        m_html = html;
        m_document.setTextWidth(layoutWidth);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The left margin of plain text; ShowNear lays it out 2 pixels narrower than the content,
        // which leaves the other pixel on the right.
        if (!m_html)
            painter.translate(1, 0);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        // The layout draws text that has no colour of its own in the Text role, so the tooltip
        // colour is put there.
        context.palette.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
        m_document.documentLayout()->draw(&painter, context);
    }

private:
    QFont m_font;
    QTextDocument m_document;
    bool m_html = false;
};

int HeightAt(QTextDocument& document, int width)
{
    // Two pixels go to the control's left and right margins.
    document.setTextWidth(std::max(width - 2, 1));
    return int(std::ceil(document.size().height()));
}

} // namespace

CPopupText::CPopupText(int kind)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_background(QApplication::palette().color(QPalette::ToolTipBase))
    , m_font(GetUIVisualSettings().m_normalFont)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &CPopupText::Hide);
    // Comes after m_font is set, because the content widget copies the font when it is made.
    SetContentKind(kind);
}

CPopupText::~CPopupText() = default;

void CPopupText::SetContentKind(int kind)
{
    // The new content widget is blank until the next ShowNear fills it; m_text is kept. Kind 1 is
    // the one that asks for HTML: passing 3, the value GetContentKind then reports, gives kind 0.
    delete m_content;
    m_content = nullptr;
    // HTML goes to the HTML display library, which Qt's rich text always is here; any other kind is plain text.
    m_kind = kind == kKindHtml && LoadQhtm().IsLoaded() ? kKindQhtm : kKindRichText;
    m_content = new CPopupContent(this, m_font);
}

bool CPopupText::Create(int x, int y, QWidget* parent, int)
{
    const QPoint place = parent ? parent->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    setGeometry(QRect(place, QSize(0, 0)));
    return true;
}

QSize CPopupText::LayOutPlainText() const
{
    QTextDocument document;
    FillDocument(document, PlainContent(), IsRichText(), m_font);
    int width = kStartWidth;
    const int firstHeight = HeightAt(document, width);
    const QSize first(width, firstHeight);
    QSize content = first;
    int step = kFirstStep;
    // Narrows the width while the height stays that of 600 pixels, halving the step after each
    // failure (30, 15, 7, 3, 1). If the text needs 437 pixels: 450 fits, 420 and 435 fail, 443
    // fits, 436 fails, 440 and 437 fit, 434 and 436 fail, and 437 is the result.
    while (true) {
        width -= step;
        if (width > 0 && HeightAt(document, width) == firstHeight) {
            content = QSize(width, firstHeight);
            continue;
        }
        // The height did not change even at 1 pixel, so there is no narrowest fit and the
        // 600-pixel layout is used.
        if (width <= 0 && step == 1) {
            content = first;
            break;
        }
        // Too narrow: back to the last width that fitted, and try a smaller step.
        width += step;
        if (step <= 1)
            break;
        step /= 2;
    }
    return QSize(content.width(), content.height() + kExtraHeight);
}

QSize CPopupText::LayOutHtml() const
{
    QTextDocument document;
    FillDocument(document, m_text, true, m_font);
    document.setTextWidth(kHtmlLayoutWidth);
    // Text that wraps early uses less than the 400 pixels, so the popup shrinks to the width
    // really used. The height is then measured again at that rounded-up width.
    const int width = int(std::ceil(document.idealWidth()));
    document.setTextWidth(width);
    return QSize(width, int(std::ceil(document.size().height())));
}

QRect CPopupText::PlacePopup(const QSize& content, const QPoint& point, const QRect& workArea)
{
    // Content of 100 x 20 at point (500, 300) gives a popup of 104 x 24 at (516, 316). In a work
    // area of 600 x 400 from the origin its right edge, 619, passes 599, so it moves left to x =
    // 496; the bottom edge, 339, fits.
    QRect popup(point + QPoint(kCursorOffset, kCursorOffset), content + QSize(2 * kRim, 2 * kRim));
    if (popup.right() > workArea.right())
        popup.moveRight(workArea.right());
    if (popup.bottom() > workArea.bottom())
        popup.moveBottom(workArea.bottom());
    return popup;
}

void CPopupText::ShowNear(const QPoint& point)
{
    if (m_text.isEmpty())
        return;
    const bool html = m_kind == kKindQhtm;
    const QSize content = html ? LayOutHtml() : LayOutPlainText();
    m_contentRect = QRect(QPoint(0, 0), content);
    if (html)
        static_cast<CPopupContent*>(m_content)->SetContent(m_text, true, content.width());
    else
        static_cast<CPopupContent*>(m_content)->SetContent(PlainContent(), IsRichText(), content.width() - 2);
    m_content->setGeometry(QRect(QPoint(kRim, kRim), content));
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen, a large area starting at the point leaves the popup where it was asked
    // for.
    const QRect workArea = screen ? screen->availableGeometry() : QRect(point, QSize(10000, 10000));
    setGeometry(PlacePopup(content, point, workArea));
    show();
    raise();
    update();
}

bool CPopupText::IsRichText() const
{
    return m_text.startsWith(u'{');
}

QString CPopupText::PlainContent() const
{
    return IsRichText() ? RichTextToHtml(m_text) : m_text;
}

void CPopupText::UpdateAndShow()
{
    // Starts no timer, so the caller has to call Hide.
    ShowNear(QCursor::pos());
}

void CPopupText::ShowAt(int x, int y, QWidget* parent, const QString& text, int ms)
{
    Create(x, y, parent);
    m_text = text;
    ShowNear(parent ? parent->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
    // Starting a running timer restarts it, so a newer tip gets its full time. A negative `ms`
    // counts as 0.
    if (isVisible())
        m_hideTimer.start(std::max(ms, 0));
}

void CPopupText::ShowAtCursor(const QString& text, int ms)
{
    const QPoint cursor = QCursor::pos();
    ShowAt(cursor.x(), cursor.y(), nullptr, text, ms);
}

void CPopupText::ShowAtCursorIn(QWidget* window, const QString& text, int ms)
{
    // ShowAt maps the point back to the screen, so the tip still lands at the cursor.
    const QPoint cursor = window ? window->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    ShowAt(cursor.x(), cursor.y(), window, text, ms);
}

void CPopupText::Hide()
{
    // Otherwise a timeout left from this tip could hide the next one early.
    m_hideTimer.stop();
    hide();
}

void CPopupText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(palette().color(QPalette::Shadow));
    // A one-pixel outline reaches one pixel past the rectangle's size, hence the -1 to keep the
    // right and bottom lines visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
