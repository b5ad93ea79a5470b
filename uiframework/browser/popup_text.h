// A small popup with a thin border that shows a text near the mouse cursor: short cursor tips of dialogs and
// settings pages (ShowAt..., for a time) and the cell tips of lists (UpdateAndShow / Hide). The text is plain
// text (kind 0; a text beginning with "{" is rich text, read by RichTextToHtml) or HTML (kind 1,
// drawn by Qt's rich text, the program's HTML display library, which then counts as kind 3). Kind 2 asked for a
// component the program no longer loads and gives plain text.
//
// A plain text gets the narrowest width (searched from 600 pixels in steps of 30, then halved down to 1) at which
// it needs no more lines than at 600 pixels; HTML gets the size its layout reports at a width of 400 pixels.
// The popup is 2 pixels larger than its content on every side, 16 pixels right of and below the point, and kept
// inside the screen's available area. Showing never blocks: a timed tip hides itself from a timer.
//
// UI thread only.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

class QTextDocument;

class CPopupText : public QWidget
{
    Q_OBJECT
public:
    enum EKind { kKindRichText = 0, kKindHtml = 1, kKindZyr = 2, kKindQhtm = 3 };

    explicit CPopupText(int kind = kKindRichText);
    ~CPopupText() override;

    void SetContentKind(int kind);
    int GetContentKind() const { return m_kind; }

    // Places the (hidden, empty) popup at (x, y); false when it cannot be made.
    bool Create(int x, int y, QWidget* parent = nullptr, int id = -1);
    void SetText(const QString& text) { m_text = text; }
    QString GetText() const { return m_text; }

    // Lays the text out and shows the popup next to the cursor; an empty text shows nothing.
    void UpdateAndShow();
    // Shows the text next to (x, y) (screen coordinates, or `parent`'s client coordinates) for `ms`, then hides.
    void ShowAt(int x, int y, QWidget* parent, const QString& text, int ms);
    void ShowAtCursor(const QString& text, int ms);
    void ShowAtCursorIn(QWidget* window, const QString& text, int ms);
    void Hide();

    // The content's rectangle of the last layout (popup coordinates less the rim).
    QRect GetContentRect() const { return m_contentRect; }
    // The popup's geometry for a content of `content` size shown next to `point`, kept inside `workArea`.
    static QRect PlacePopup(const QSize& content, const QPoint& point, const QRect& workArea);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Kind 0's text: rich text when it begins with "{"; the content is then its HTML.
    bool IsRichText() const;
    QString PlainContent() const;
    QSize LayOutPlainText() const;
    QSize LayOutHtml() const;
    void ShowNear(const QPoint& point);

    int m_kind = kKindRichText;
    QString m_text;
    QColor m_background;
    QFont m_font;
    QRect m_contentRect;
    QWidget* m_content = nullptr;
    QTimer m_hideTimer;
};
